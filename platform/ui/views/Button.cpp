/*
 * Draws a button whose title, title colour, image and background image are stored per state
 * bitmask and resolved by lookup() against the current mix of highlighted, disabled and selected
 * flags. Mouse press, move and release drive the highlighted flag and emit touchUpInside, to which
 * addTarget connects callbacks. layoutContent computes the image and title rectangles from content
 * insets, alignment and per-part insets, and is shared by painting and by imageRect and titleRect.
 */
#include "ui/views/Button.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "ui/views/Font.h"
#include "ui/views/Style.h"
#include "ui/views/ImageDrawing.h"

namespace ui {

namespace {
// How far a finger may leave the button before the press stops counting.
constexpr qreal kTouchSlop = 30;
// Opacity of the content while pressed or disabled without a look of its own.
constexpr qreal kDimmedOpacity = 0.45;
}  // namespace

Button::Button(QWidget* parent) : View(parent), font_(Font::system(type::kBody)) {}

Button::Button(const QRectF& frame, QWidget* parent) : Button(parent) { setFrame(frame); }

// Order: the exact state key, then each flag set in state in the order Disabled, Selected,
// Highlighted, then Normal, then fallback. State 5 (Highlighted | Selected) with entries for 1 and
// 4 only returns the entry for 4.
template <class T>
T Button::lookup(const std::map<int, T>& values, int state, T fallback) const {
  auto find = [&](int s) -> const T* {
    auto it = values.find(s);
    return it == values.end() ? nullptr : &it->second;
  };
  if (const T* v = find(state)) return *v;
  for (int flag : {int(Disabled), int(Selected), int(Highlighted)}) {
    if (state & flag) {
      if (const T* v = find(flag)) return *v;
    }
  }
  if (const T* v = find(Normal)) return *v;
  return fallback;
}

void Button::setTitle(const QString& title, int state) {
  titles_[state] = title;
  update();
}
QString Button::title(int state) const { return lookup(titles_, state, QString()); }

void Button::setTitleColor(const QColor& color, int state) {
  titleColors_[state] = color;
  update();
}
// With no colour set at all, titles are white.
QColor Button::titleColor(int state) const { return lookup(titleColors_, state, QColor(Qt::white)); }

void Button::setImage(const Image& image, int state) {
  images_[state] = image;
  update();
}
Image Button::image(int state) const { return lookup(images_, state, Image()); }

void Button::setBackgroundImage(const Image& image, int state) {
  backgrounds_[state] = image;
  update();
}
Image Button::backgroundImage(int state) const { return lookup(backgrounds_, state, Image()); }

int Button::state() const {
  int s = Normal;
  if (highlighted_) s |= Highlighted;
  if (!isEnabled()) s |= Disabled;
  if (selected_) s |= Selected;
  return s;
}

void Button::setTitleFont(const QFont& font) {
  font_ = font;
  update();
}

void Button::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

void Button::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  update();
}

void Button::setTitleEdgeInsets(const QMarginsF& insets) {
  titleInsets_ = insets;
  update();
}
void Button::setImageEdgeInsets(const QMarginsF& insets) {
  imageInsets_ = insets;
  update();
}
void Button::setContentEdgeInsets(const QMarginsF& insets) {
  contentInsets_ = insets;
  update();
}

void Button::setContentHorizontalAlignment(Qt::Alignment alignment) {
  // Only the horizontal bits are kept; vertical alignment is dropped.
  contentAlignment_ = alignment & Qt::AlignHorizontal_Mask;
  update();
}

void Button::addTarget(std::function<void()> action) {
  connect(this, &Button::touchUpInside, this, std::move(action));
}

void Button::addTarget(QObject* context, std::function<void()> action) {
  // A null context falls back to the button itself.
  connect(this, &Button::touchUpInside, context ? context : this, std::move(action));
}

void Button::sendActionsForTouchUpInside() { Q_EMIT touchUpInside(); }

// True when any colour, image or background key contains the flag, alone or combined; titles do
// not count, so a highlighted-only title still leaves the content dimmed while pressed.
bool Button::hasOwnLookFor(int flag) const {
  auto has = [flag](const auto& values) {
    for (const auto& [s, v] : values)
      if (s & flag) return true;
    return false;
  };
  return has(titleColors_) || has(images_) || has(backgrounds_);
}

void Button::layoutContent(QRectF* imageOut, QRectF* titleOut) const {
  const QRectF content = bounds().marginsRemoved(contentInsets_);
  const Image img = currentImage();
  const QString text = currentTitle();
  const QFontMetricsF metrics(font_);
  const QSizeF imageSize = img.isNull() ? QSizeF(0, 0) : img.size();
  // The title is capped to the width left after the image and elided when drawn.
  const qreal available = std::max<qreal>(0, content.width() - imageSize.width());
  const qreal textWidth = text.isEmpty() ? 0 : std::min(available, metrics.horizontalAdvance(text));
  const QSizeF titleSize(textWidth, text.isEmpty() ? 0 : metrics.height());
  const qreal group = imageSize.width() + titleSize.width();
  // Centred: content 100 wide with a 20-point image and a 30-point title gives x = (100 − 50) / 2
  // = 25.
  qreal x = content.left() + (content.width() - group) / 2;
  if (contentAlignment_ & Qt::AlignLeft) x = content.left();
  else if (contentAlignment_ & Qt::AlignRight) x = content.right() - group;
  // Insets shift rather than shrink: centred, left 10 and right 0 move content 5 right; AlignLeft
  // uses only the left inset, AlignRight only the negated right one; vertically (top − bottom) /
  // 2.
  auto shift = [this](const QMarginsF& m) {
    qreal dx = (m.left() - m.right()) / 2;
    if (contentAlignment_ & Qt::AlignLeft) dx = m.left();
    else if (contentAlignment_ & Qt::AlignRight) dx = -m.right();
    return QPointF(dx, (m.top() - m.bottom()) / 2);
  };
  QRectF imageRect(QPointF(x, content.center().y() - imageSize.height() / 2), imageSize);
  QRectF titleRect(QPointF(x + imageSize.width(), content.center().y() - titleSize.height() / 2), titleSize);
  if (imageOut) *imageOut = imageRect.translated(shift(imageInsets_));
  if (titleOut) *titleOut = titleRect.translated(shift(titleInsets_));
}

QRectF Button::imageRect() const {
  QRectF r;
  layoutContent(&r, nullptr);
  return r;
}

QRectF Button::titleRect() const {
  QRectF r;
  layoutContent(nullptr, &r);
  return r;
}

// Ignores the size passed in and uses the full, unelided title width: a 20 × 20 image and a
// 47.3-wide title give 68 wide with no insets.
QSizeF Button::sizeThatFits(const QSizeF&) const {
  const Image img = currentImage();
  const QString text = currentTitle();
  const QFontMetricsF metrics(font_);
  const QSizeF imageSize = img.isNull() ? QSizeF(0, 0) : img.size();
  const qreal w = imageSize.width() + (text.isEmpty() ? 0 : metrics.horizontalAdvance(text));
  const qreal h = std::max(imageSize.height(), text.isEmpty() ? 0 : metrics.height());
  return {std::ceil(w + contentInsets_.left() + contentInsets_.right()),
          std::ceil(h + contentInsets_.top() + contentInsets_.bottom())};
}

void Button::paintEvent(QPaintEvent* event) {
  View::paintEvent(event);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  if (const QPainterPath clip = roundedClipPath(); !clip.isEmpty()) p.setClipPath(clip);
  // Set before any drawing, so the dimming covers the background image too.
  if ((highlighted_ && !hasOwnLookFor(Highlighted)) || (!isEnabled() && !hasOwnLookFor(Disabled)))
    p.setOpacity(kDimmedOpacity);
  drawImage(p, currentBackgroundImage(), bounds());
  QRectF imageRect, titleRect;
  layoutContent(&imageRect, &titleRect);
  drawImage(p, currentImage(), imageRect);
  const QString text = currentTitle();
  if (!text.isEmpty() && titleRect.width() > 0) {
    const QFontMetricsF metrics(font_);
    p.setFont(font_);
    p.setPen(currentTitleColor());
    // Drawn from a baseline at top + ascent; the 0.5 slack keeps a title exactly as wide as
    // titleRect from being elided by rounding.
    p.drawText(QPointF(titleRect.left(), titleRect.top() + metrics.ascent()),
               metrics.elidedText(text, Qt::ElideMiddle, titleRect.width() + 0.5));
  }
}

void Button::mousePressEvent(QMouseEvent* event) {
  // Other buttons are ignored so they propagate to the parent.
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  tracking_ = true;
  setHighlighted(true);
  event->accept();
}

void Button::mouseMoveEvent(QMouseEvent* event) {
  if (!tracking_) {
    event->ignore();
    return;
  }
  // The hit area is grown by 30 on each side; leaving it un-highlights, coming back highlights
  // again.
  setHighlighted(bounds().adjusted(-kTouchSlop, -kTouchSlop, kTouchSlop, kTouchSlop).contains(event->position()));
  event->accept();
}

void Button::mouseReleaseEvent(QMouseEvent* event) {
  if (!tracking_ || event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  tracking_ = false;
  // Inside is judged before un-highlighting, and the signal comes last, so actions see the button
  // already released; a disabled button emits nothing.
  const bool inside = bounds().adjusted(-kTouchSlop, -kTouchSlop, kTouchSlop, kTouchSlop).contains(event->position());
  setHighlighted(false);
  event->accept();
  if (inside && isEnabled()) Q_EMIT touchUpInside();
}

void Button::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    // Clearing tracking_ means a press in progress cannot fire when it ends, even if the button is
    // enabled again first.
    if (!isEnabled()) {
      tracking_ = false;
      highlighted_ = false;
    }
    update();
  }
  View::changeEvent(event);
}

}  // namespace ui
