/*
 * Shows an overlay that fills its parent widget, swallows its mouse and wheel input, and draws a
 * dark rounded box in the centre holding a twelve-spoke spinner, a wrapped label, or both. The
 * static helpers create, find and hide overlays among a widget's direct children. Each instance
 * follows its parent through an event filter, so its geometry matches the parent after every
 * resize. show() lays out the box, starts the spinner and fades in; hide() fades out, then
 * removeFromSuperview() stops the timers, detaches the filter and queues deletion, while hiding_
 * makes later show and hide calls do nothing.
 */
#include "ui/overlays/ProgressHud.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

#include "base/Dispatch.h"
#include "ui/views/FadeAnimator.h"
#include "ui/views/Font.h"
#include "ui/views/OverlayStyle.h"
#include "ui/views/Style.h"

namespace ui {

namespace {
constexpr qreal kMargin = 20;      // between the view's edge and the box
constexpr qreal kPadding = 20;     // inside the box
constexpr qreal kSpinnerSize = 37;
constexpr qreal kSpinnerGap = 8;   // between spinner and label
// Floor for both sides of a spinner box; text-only boxes have no minimum.
constexpr qreal kMinBoxSide = 100; // square box with a spinner
constexpr qreal kCornerRadius = 10;
constexpr int kSpokes = 12;
constexpr double kSpinnerPeriod = 1.0;  // seconds per turn
const QColor kBoxColor(0, 0, 0, 204);
QFont labelFont() { return Font::semiboldSystem(type::kCallout); }
}  // namespace

// The parent is set after construction, and the overlay stays hidden until show(); input blocking
// stays on until hide() turns it off.
ProgressHud::ProgressHud(QWidget* view)
    : View(nullptr), spinner_(new base::Timer(this)), fade_(new FadeAnimator(this)) {
  setAttribute(Qt::WA_TransparentForMouseEvents, false);
  if (view) {
    setParent(view);
    setGeometry(view->rect());
  }
  QWidget::hide();
  followSuperview();
}

ProgressHud::~ProgressHud() = default;

ProgressHud* ProgressHud::showHUDAddedTo(QWidget* view, bool animated) {
  auto* hud = new ProgressHud(view);
  hud->raise();
  hud->show(animated);
  return hud;
}

ProgressHud* ProgressHud::showText(QWidget* view, const QString& text) {
  // Whitespace-only text such as "  " is rejected, but text that passes is stored untrimmed.
  if (!view || text.trimmed().isEmpty()) return nullptr;
  auto* hud = new ProgressHud(view);
  hud->setLabelText(text);
  hud->setMode(Mode::Text);
  hud->raise();
  hud->show(true);
  return hud;
}

void ProgressHud::showToast(QWidget* view, const QString& text) {
  ProgressHud* hud = showText(view, text);
  // The overlay is both the context and the target of the delayed removal; a null result schedules
  // nothing.
  if (hud) base::dispatchAfter(kToastSeconds, hud, [hud] { hud->removeFromSuperview(); });
}

QList<ProgressHud*> ProgressHud::allHUDsForView(QWidget* view) {
  QList<ProgressHud*> huds;
  if (!view) return huds;
  // children() keeps stacking order: the last one is on top.
  for (QObject* child : view->children()) {
    if (auto* hud = qobject_cast<ProgressHud*>(child)) huds.append(hud);
  }
  return huds;
}

bool ProgressHud::hideHUDForView(QWidget* view, bool animated) {
  const QList<ProgressHud*> huds = allHUDsForView(view);
  // Walks from the last child backwards, so at most one overlay, the topmost eligible one, is
  // hidden per call.
  for (auto it = huds.rbegin(); it != huds.rend(); ++it) {
    ProgressHud* hud = *it;
    if (hud->mode() == Mode::Text || hud->isHiding()) continue;
    hud->hide(animated);
    return true;
  }
  return false;
}

void ProgressHud::setMode(Mode mode) {
  mode_ = mode;
  updateSpinner();
  layoutSubviews();
  update();
}

void ProgressHud::setLabelText(const QString& text) {
  text_ = text;
  layoutSubviews();
  update();
}

void ProgressHud::show(bool animated) {
  if (hiding_) return;
  shown_ = true;
  if (QWidget* parent = parentWidget()) setGeometry(parent->rect());
  layoutSubviews();
  QWidget::show();
  updateSpinner();
  if (animated) {
    // Starts from transparent so an animated show always fades from 0 to 1; the other branch
    // reaches 1 with zero duration.
    setAlpha(0.0);
    fade_->fadeTo(1.0, overlaystyle::kFadeDuration);
  } else {
    fade_->fadeTo(1.0, 0);
  }
}

void ProgressHud::hide(bool animated) {
  if (hiding_) return;
  hiding_ = true;
  // While it fades out, touches already reach the view again.
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
  // Removes at once when not animated, or when the overlay was never shown or is not visible, as
  // there is nothing to fade.
  if (animated && shown_ && isVisible()) {
    fade_->fadeTo(0.0, overlaystyle::kFadeDuration, [this] { removeFromSuperview(); });
  } else {
    removeFromSuperview();
  }
}

void ProgressHud::removeFromSuperview() {
  fade_->stop();
  spinner_->stop();
  hiding_ = true;
  QWidget::hide();
  // The filter is detached and watched_ cleared before unparenting, so followSuperview, if it runs
  // for the null parent, finds nothing to change.
  if (watched_) watched_->removeEventFilter(this);
  watched_ = nullptr;
  setParent(nullptr);
  deleteLater();
}

void ProgressHud::didMoveToSuperview() { followSuperview(); }

void ProgressHud::followSuperview() {
  QWidget* parent = parentWidget();
  if (watched_ == parent) return;
  if (watched_) watched_->removeEventFilter(this);
  watched_ = parent;
  if (parent) {
    parent->installEventFilter(this);
    setGeometry(parent->rect());
  }
}

bool ProgressHud::eventFilter(QObject* watched, QEvent* event) {
  // Only resizes of the current parent are handled; the event is still passed on, so the filter
  // never consumes it.
  if (watched == watched_ && event->type() == QEvent::Resize) setGeometry(watched_->rect());
  return View::eventFilter(watched, event);
}

void ProgressHud::updateSpinner() {
  const bool spinning = shown_ && !hiding_ && mode_ == Mode::Indeterminate;
  // With no change the timer is not restarted, so spinnerPhase_ keeps its value across repeated
  // calls.
  if (spinning == spinner_->isActive()) return;
  if (!spinning) {
    spinner_->stop();
    return;
  }
  // Ticks every 1.0 / 12 ≈ 0.083 s, moving one spoke and repainting only the box, so a full turn
  // takes one second.
  spinner_->start(kSpinnerPeriod / kSpokes, true, [this] {
    spinnerPhase_ = (spinnerPhase_ + 1) % kSpokes;
    update(box_.toAlignedRect());
  });
}

// Uses the same width limit and flags as layoutSubviews, e.g. 320 − 40 − 40 = 240 for a 320-wide
// view; the top is box top + 65 below the spinner, or box top + 20 in Text mode.
QRectF ProgressHud::textRect(const QRectF& box) const {
  if (text_.isEmpty()) return {};
  const qreal maxWidth = std::max<qreal>(0, width() - 2 * kMargin - 2 * kPadding);
  QFontMetricsF fm(labelFont());
  const int flags = Qt::AlignCenter | Qt::TextWordWrap;
  const QRectF needed = fm.boundingRect(QRectF(0, 0, maxWidth, 10000), flags, text_);
  const qreal top = mode_ == Mode::Indeterminate ? box.top() + kPadding + kSpinnerSize + kSpinnerGap
                                                 : box.top() + kPadding;
  return QRectF(box.center().x() - needed.width() / 2, top, needed.width(), needed.height());
}

// Spinner alone gives 77 × 77, raised to 100 × 100; with a 150 × 20 label, width 190 and height 37
// + 40 + 8 + 20 = 105. Width is raised to height when height is larger, never the reverse.
void ProgressHud::layoutSubviews() {
  const qreal maxWidth = std::max<qreal>(0, width() - 2 * kMargin - 2 * kPadding);
  QSizeF textSize;
  if (!text_.isEmpty()) {
    QFontMetricsF fm(labelFont());
    textSize = fm.boundingRect(QRectF(0, 0, maxWidth, 10000), Qt::AlignCenter | Qt::TextWordWrap, text_).size();
  }
  QSizeF boxSize;
  if (mode_ == Mode::Indeterminate) {
    const qreal w = std::max(kSpinnerSize, textSize.width()) + 2 * kPadding;
    qreal h = kSpinnerSize + 2 * kPadding;
    if (!text_.isEmpty()) h += kSpinnerGap + textSize.height();
    boxSize = QSizeF(std::max(w, kMinBoxSide), std::max(h, kMinBoxSide));
    boxSize.setWidth(std::max(boxSize.width(), boxSize.height()));
  } else {
    boxSize = QSizeF(textSize.width() + 2 * kPadding, textSize.height() + 2 * kPadding);
  }
  box_ = QRectF(QPointF(0, 0), boxSize);
  box_.moveCenter(QPointF(width() / 2.0, height() / 2.0));
  box_ = QRectF(std::round(box_.x()), std::round(box_.y()), boxSize.width(), boxSize.height());
}

void ProgressHud::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(kBoxColor);
  p.drawRoundedRect(box_, kCornerRadius, kCornerRadius);

  if (mode_ == Mode::Indeterminate) {
    // Twelve spokes, the leading one brightest, fading behind it.
    const QPointF c(box_.center().x(), box_.top() + kPadding + kSpinnerSize / 2);
    const qreal outer = kSpinnerSize / 2, inner = outer * 0.45, thickness = 3.2;
    for (int i = 0; i < kSpokes; ++i) {
      // Steps behind the leading spoke: age 0 is opaque, age 1 gets 11/12 ≈ 0.92, and from age 10
      // (≈ 0.17) the 0.2 floor applies.
      const int age = (spinnerPhase_ - i + kSpokes) % kSpokes;
      QColor color = Qt::white;
      color.setAlphaF(std::max(0.2, 1.0 - age / static_cast<double>(kSpokes)));
      p.save();
      p.translate(c);
      p.rotate(i * 360.0 / kSpokes);
      p.setBrush(color);
      p.drawRoundedRect(QRectF(-thickness / 2, -outer, thickness, outer - inner), thickness / 2, thickness / 2);
      p.restore();
    }
  }
  if (!text_.isEmpty()) {
    p.setPen(Qt::white);
    p.setFont(labelFont());
    p.drawText(textRect(box_), Qt::AlignCenter | Qt::TextWordWrap, text_);
  }
}

// The overlay swallows the touches of the view it covers.
void ProgressHud::mousePressEvent(QMouseEvent* event) { event->accept(); }
void ProgressHud::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void ProgressHud::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void ProgressHud::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void ProgressHud::wheelEvent(QWheelEvent* event) { event->accept(); }

}  // namespace ui
