/*
 * Lays out, draws and drives an alert box placed in an overlay layer. A file-level registry lists
 * shown alerts in order, and topAlertIn picks the newest one in a window; the application-wide
 * AlertKeys filter and the window escape taker, both installed on the first showIn, send keys to
 * it. Mouse presses track one pressed button index until release, then tapButtonAtIndex calls the
 * delegate, then the handler, then dismiss, which hides the alert, drops it from the registry and
 * deletes it later. Layout recomputes the box from measured text and button count whenever text or
 * buttons change.
 */
#include "ui/overlays/AlertView.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "base/Log.h"
#include "ui/views/FadeAnimator.h"
#include "ui/views/Font.h"
#include "ui/views/OverlayStyle.h"
#include "ui/views/Style.h"
#include "ui/navigation/ViewController.h"  // Window.h needs it complete
#include "ui/navigation/Window.h"

namespace ui {

namespace {
// Sizes in points; the text column is 270 - 2 x 16 = 238 points wide.
constexpr qreal kBoxWidth = 270;
constexpr qreal kTextInset = 16;
constexpr qreal kTopPadding = 20;
constexpr qreal kTitleMessageGap = 4;
constexpr qreal kBottomPadding = 20;
constexpr qreal kButtonHeight = 44;
constexpr qreal kCornerRadius = 13;
const QColor kDimColor(0, 0, 0, 102);
const QColor kBoxColor(248, 248, 248);
const QColor kPressedColor(228, 228, 228);
const QColor kTextColor(17, 17, 17);
QFont titleFont() { return Font::semiboldSystem(type::kHeadline); }
QFont messageFont() { return Font::system(type::kFootnote); }
QFont buttonFont(bool cancel) { return cancel ? Font::semiboldSystem(type::kHeadline) : Font::system(type::kHeadline); }
// The same flags measure text in layoutSubviews and draw it in paintEvent, so drawn text fits the
// measured heights.
constexpr int kTextFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

// Created on first use; QPointer entries read null instead of dangling once an alert is destroyed.
QList<QPointer<AlertView>>& registry() {
  static QList<QPointer<AlertView>> alerts;
  return alerts;
}

// The newest alert on screen in `window`, or null.
AlertView* topAlertIn(const QWidget* window) {
  // visibleAlerts is oldest first, so the reverse walk returns the newest match.
  const QList<AlertView*> alerts = AlertView::visibleAlerts();
  for (auto it = alerts.crbegin(); it != alerts.crend(); ++it) {
    if ((*it)->window() == window) return *it;
  }
  return nullptr;
}

void pressEscapeButton(AlertView* alert) {
  const int index = alert->escapeButtonIndex();
  // A negative index, several buttons and no cancel, presses nothing, yet callers still treat the
  // key as taken.
  if (index >= 0) alert->tapButtonAtIndex(index);
}

// Gives the keys of an alert's buttons to the newest alert of the window they
// are typed in, ahead of the focused field (whose Return could submit the
// form under the alert) and of the window's own handling.
class AlertKeys : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Runs for every event in the application; only key presses on widgets are examined.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool isDefault = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
    const bool isEscape = key->key() == Qt::Key_Escape;
    if (!isDefault && !isEscape) return false;
    // The watched widget is the one receiving the key, such as a focused field; its top-level
    // window decides which alert answers.
    AlertView* alert = topAlertIn(static_cast<QWidget*>(watched)->window());
    if (!alert) return false;
    // One press, one button: a key held down does not go on to the next alert.
    if (key->isAutoRepeat()) return true;
    if (isEscape) {
      pressEscapeButton(alert);
    } else if (const int index = alert->defaultButtonIndex(); index >= 0) {
      alert->tapButtonAtIndex(index);
    }
    // The key is consumed even when no button matches, so nothing under the alert sees it.
    return true;
  }
};
}  // namespace

AlertView::AlertView(const QString& title, const QString& message, AlertViewDelegate* delegate,
                     const QString& cancelButtonTitle, const QStringList& otherButtonTitles)
    : View(nullptr), title_(title), message_(message), delegate_(delegate), fade_(new FadeAnimator(this)) {
  // A null title means no cancel button; an empty but non-null title still makes one. Cancel goes
  // first so it is index 0.
  if (!cancelButtonTitle.isNull()) {
    buttons_.push_back({cancelButtonTitle, {}, true});
    hasCancel_ = true;
  }
  for (const QString& other : otherButtonTitles) buttons_.push_back({other, {}, false});
  setBackgroundColor(Qt::transparent);
  setMouseTracking(false);
}

AlertView::~AlertView() {
  // Also clears entries already nulled by alerts destroyed earlier, so the registry does not
  // collect dead pointers.
  registry().removeAll(QPointer<AlertView>(this));
  registry().removeAll(QPointer<AlertView>());
}

void AlertView::setTitle(const QString& title) {
  title_ = title;
  layoutSubviews();
  update();
}

void AlertView::setMessage(const QString& message) {
  message_ = message;
  layoutSubviews();
  update();
}

void AlertView::setClickHandler(QObject* context, std::function<void(int)> handler) {
  handlerContext_ = context;
  // Remembers that a context was given: a destroyed context then blocks the handler, while a
  // handler set with no context always runs.
  hasHandlerContext_ = context != nullptr;
  handler_ = std::move(handler);
}

int AlertView::addButtonWithTitle(const QString& title) {
  buttons_.push_back({title, {}, false});
  layoutSubviews();
  update();
  // Example: with two existing buttons this returns 2.
  return numberOfButtons() - 1;
}

int AlertView::defaultButtonIndex() const {
  if (numberOfButtons() == 0) return -1;
  // Examples: cancel plus "OK" gives 1; cancel alone gives 0; "A" and "B" without cancel give 0.
  return hasCancel_ && numberOfButtons() > 1 ? 1 : 0;
}

int AlertView::escapeButtonIndex() const {
  if (hasCancel_) return 0;
  // Examples: "A" and "B" without cancel give -1; a lone "OK" gives 0.
  return numberOfButtons() == 1 ? 0 : -1;
}

QString AlertView::buttonTitleAtIndex(int index) const {
  if (index < 0 || index >= numberOfButtons()) return {};
  return buttons_[static_cast<size_t>(index)].title;
}

QRectF AlertView::buttonRect(int index) const {
  if (index < 0 || index >= numberOfButtons()) return {};
  return buttons_[static_cast<size_t>(index)].rect;
}

void AlertView::show() {
  Window* window = Window::keyWindow();
  if (!window) {
    base::log(QStringLiteral("AlertView: no key window to show \"%1\"").arg(title_));
    return;
  }
  showIn(window->overlayLayer());
}

void AlertView::showIn(QWidget* layer) {
  // A second showIn, or one after dismiss, is ignored, so each alert is registered at most once.
  if (!layer || showing_ || dismissed_) return;
  // The static initializer runs only on the first showIn in the process, installing the key
  // filter, owned by the application, and the escape taker once.
  static const bool takesKeys = [] {
    qApp->installEventFilter(new AlertKeys(qApp));
    // The window's own Escape hook answers by the same rule, so that no
    // screen below an alert ever closes on Escape.
    Window::setEscapeTaker([](Window* window) {
      AlertView* alert = topAlertIn(window);
      if (!alert) return false;
      pressEscapeButton(alert);
      // Answers true even when the alert has no escape button, so no screen under the alert closes
      // on Escape.
      return true;
    });
    return true;
  }();
  Q_UNUSED(takesKeys);
  showing_ = true;
  layer_ = layer;
  // The layer now owns the alert; when it is a window's overlay layer, gaining this child makes it
  // show.
  setParent(layer);
  // Watching the layer lets eventFilter follow its resizes.
  layer->installEventFilter(this);
  setGeometry(layer->rect());
  raise();
  QWidget::show();
  // Layout runs after the geometry is set because the box is centred in the alert's own size.
  layoutSubviews();
  registry().append(QPointer<AlertView>(this));
  // Starts transparent and fades in over overlaystyle::kFadeDuration.
  setAlpha(0.0);
  fade_->fadeTo(1.0, overlaystyle::kFadeDuration);
}

QList<AlertView*> AlertView::visibleAlerts() {
  QList<AlertView*> alerts;
  for (const auto& alert : registry()) {
    if (alert && alert->isShowing()) alerts.append(alert.data());
  }
  return alerts;
}

void AlertView::tapButtonAtIndex(int index) {
  if (dismissed_ || index < 0 || index >= numberOfButtons()) return;
  // Keep this alive through the callbacks, which may dismiss it themselves.
  QPointer<AlertView> self(this);
  if (AlertViewDelegate* delegate = delegate_.get()) delegate->clickedButtonAtIndex(this, index);
  if (!self) return;
  if (handler_ && (!hasHandlerContext_ || handlerContext_)) {
    // The handler is copied first, so a handler that calls setClickHandler does not destroy the
    // function while it runs.
    auto handler = handler_;
    handler(index);
  }
  // If a callback already dismissed the alert, dismiss returns at once on dismissed_.
  if (self) dismiss();
}

void AlertView::dismiss() {
  if (dismissed_) return;
  dismissed_ = true;
  showing_ = false;
  // Mouse transparency and leaving the registry keep further taps and keys away during the
  // deferred delete.
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
  if (layer_) layer_->removeEventFilter(this);
  registry().removeAll(QPointer<AlertView>(this));
  QWidget::hide();
  deleteLater();
}

bool AlertView::eventFilter(QObject* watched, QEvent* event) {
  // Keeps the alert, and its dimming, covering the whole layer as it resizes.
  if (watched == layer_ && event->type() == QEvent::Resize) setGeometry(layer_->rect());
  return View::eventFilter(watched, event);
}

// Only exactly two buttons share a row; one or three stack.
bool AlertView::sideBySide() const { return buttons_.size() == 2; }

// Rects are built from origin 0,0 and then moved. Example: a title measuring 22 and no message
// give y = 20 + 22 + 20 = 62; two buttons then sit side by side from 62 to 106, so the box is 270
// x 106, centred in the alert.
void AlertView::layoutSubviews() {
  const qreal textWidth = kBoxWidth - 2 * kTextInset;
  qreal y = kTopPadding;
  // Empty text leaves a null rect, which paintEvent skips.
  titleRect_ = messageRect_ = QRectF();
  if (!title_.isEmpty()) {
    // The 10000 height is only a bound, so wrapping, not clipping, decides the measured height;
    // ceil keeps it in whole points.
    const QRectF r = QFontMetricsF(titleFont()).boundingRect(QRectF(0, 0, textWidth, 10000), kTextFlags, title_);
    titleRect_ = QRectF(kTextInset, y, textWidth, std::ceil(r.height()));
    y += titleRect_.height();
  }
  if (!message_.isEmpty()) {
    if (!title_.isEmpty()) y += kTitleMessageGap;
    const QRectF r = QFontMetricsF(messageFont()).boundingRect(QRectF(0, 0, textWidth, 10000), kTextFlags, message_);
    messageRect_ = QRectF(kTextInset, y, textWidth, std::ceil(r.height()));
    y += messageRect_.height();
  }
  y += kBottomPadding;
  const qreal buttonsTop = y;
  const int n = numberOfButtons();
  if (sideBySide()) {
    // Two buttons share one row, the cancel button on the left.
    buttons_[0].rect = QRectF(0, buttonsTop, kBoxWidth / 2, kButtonHeight);
    buttons_[1].rect = QRectF(kBoxWidth / 2, buttonsTop, kBoxWidth / 2, kButtonHeight);
    y += kButtonHeight;
  } else {
    // Stacked, the cancel button last.
    for (int i = hasCancel_ ? 1 : 0; i < n; ++i) {
      buttons_[static_cast<size_t>(i)].rect = QRectF(0, y, kBoxWidth, kButtonHeight);
      y += kButtonHeight;
    }
    if (hasCancel_) {
      buttons_[0].rect = QRectF(0, y, kBoxWidth, kButtonHeight);
      y += kButtonHeight;
    }
  }
  // The origin is rounded to whole points.
  const QPointF origin(std::round((width() - kBoxWidth) / 2), std::round((height() - y) / 2));
  box_ = QRectF(origin, QSizeF(kBoxWidth, y));
  titleRect_.translate(origin);
  messageRect_.translate(origin);
  for (auto& b : buttons_) b.rect.translate(origin);
}

void AlertView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), kDimColor);

  QPainterPath boxPath;
  boxPath.addRoundedRect(box_, kCornerRadius, kCornerRadius);
  p.fillPath(boxPath, kBoxColor);
  // Clipping to the rounded box keeps pressed fills and hairlines inside its corners.
  p.setClipPath(boxPath);

  p.setPen(kTextColor);
  if (!titleRect_.isNull()) {
    p.setFont(titleFont());
    p.drawText(titleRect_, kTextFlags, title_);
  }
  if (!messageRect_.isNull()) {
    p.setFont(messageFont());
    p.drawText(messageRect_, kTextFlags, message_);
  }

  const qreal hairline = 0.5;
  for (int i = 0; i < numberOfButtons(); ++i) {
    const Button& b = buttons_[static_cast<size_t>(i)];
    if (i == pressed_) p.fillRect(b.rect, kPressedColor);
    p.fillRect(QRectF(b.rect.left(), b.rect.top(), b.rect.width(), hairline), Colors::hairline());
    // Only the right button of a side-by-side pair gets the vertical divider.
    if (sideBySide() && b.rect.left() > box_.left() + 1)
      p.fillRect(QRectF(b.rect.left(), b.rect.top(), hairline, b.rect.height()), Colors::hairline());
    p.setPen(Colors::accent());
    p.setFont(buttonFont(b.cancel));
    // Titles are elided to the button width less both insets: 135 - 32 = 103 points side by side,
    // 238 stacked.
    p.drawText(b.rect, Qt::AlignCenter, QFontMetricsF(buttonFont(b.cancel))
                                            .elidedText(b.title, Qt::ElideRight, b.rect.width() - 2 * kTextInset));
  }
}

int AlertView::buttonAt(const QPointF& point) const {
  // Points outside every button, including the text area of the box, give -1.
  for (int i = 0; i < numberOfButtons(); ++i) {
    if (buttons_[static_cast<size_t>(i)].rect.contains(point)) return i;
  }
  return -1;
}

// The alert takes every touch of the window: outside the box they do nothing.
void AlertView::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // A press outside any button sets -1, so its release taps nothing.
  pressed_ = buttonAt(event->position());
  update();
}

// Qt sends the second press of a double-click, then this event, then its
// release: ending the press here leaves the release with nothing to tap.
void AlertView::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  if (pressed_ < 0) return;
  pressed_ = -1;
  update();
}

void AlertView::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (pressed_ < 0) return;
  const int over = buttonAt(event->position());
  // Leaving the pressed button cancels the press for good; moving back does not press it again.
  if (over != pressed_) {
    pressed_ = -1;
    update();
  }
}

void AlertView::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  const int pressed = pressed_;
  // pressed_ is cleared before the tap, and the tap needs press and release on the same button.
  pressed_ = -1;
  update();
  if (pressed >= 0 && buttonAt(event->position()) == pressed) tapButtonAtIndex(pressed);
}

}  // namespace ui
