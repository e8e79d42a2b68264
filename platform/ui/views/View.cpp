/*
 * Builds the View properties on top of QWidget. Frames are snapped to whole pixels through
 * pixelRect. Alpha works by scaling every painter's opacity in initPainter. Rounded clipping
 * becomes a widget mask only when there are subviews, and a shadow becomes a
 * QGraphicsDropShadowEffect. The subview calls wrap reparenting and stacking and keep track of
 * whether the owner hid a view. Layout requests are merged into one queued call, and layout also
 * runs at once on each resize. Actions registered with onViewTeardown run first in the destructor.
 */
#include "ui/views/View.h"
#include "ui/views/ViewTeardown.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <cmath>

namespace ui {

View::View(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_NoSystemBackground);
  // A view with a parent is shown here; a top-level view stays hidden until it is shown.
  if (parent) show();
}

View::View(const QRectF& frame, QWidget* parent) : View(parent) { setFrame(frame); }

// This runs before QWidget's destructor deletes the children, so teardown actions still see a
// whole View and its subviews.
View::~View() { runViewTeardown(this); }

QRect pixelRect(const QRectF& frame) {
  // Halves round up on their own: 2.5 gives 3 and -0.5 gives 0. A frame at y 10.6 with height 0.3
  // has top 11 and bottom 11, so 0 pixels, which extent raises to 1.
  const auto edge = [](qreal v) { return static_cast<int>(std::floor(v + 0.5)); };
  // A hairline thinner than a pixel still covers one.
  const auto extent = [](qreal points, int pixels) { return points > 0 && pixels < 1 ? 1 : pixels; };
  // Width and height come from rounded edges, not rounded sizes. Frames [0, 10.5) and [10.5, 20)
  // both meet at pixel 11.
  const int left = edge(frame.left()), top = edge(frame.top());
  return QRect(left, top, extent(frame.width(), edge(frame.right()) - left),
               extent(frame.height(), edge(frame.bottom()) - top));
}

void View::setFrame(const QRectF& f) {
  // The counter is raised even when the frame does not change.
  ++frameOrAlphaSets_;
  setGeometry(pixelRect(f));
}

void View::setCenter(const QPointF& c) {
  // frame() reads the pixel-rounded geometry, so the moved frame keeps the rounded size.
  QRectF f = frame();
  f.moveCenter(c);
  setFrame(f);
}

void View::setBackgroundColor(const QColor& color) {
  background_ = color;
  update();
}

qreal opacityInWindow(const QWidget* widget) {
  qreal opacity = 1.0;
  // The walk climbs parent widgets and stops after the window. A plain QWidget in between adds
  // nothing, but the walk goes on past it.
  for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
    if (const auto* view = qobject_cast<const View*>(w)) opacity *= view->alpha();
  }
  return opacity;
}

void View::setAlpha(qreal alpha) {
  ++frameOrAlphaSets_;
  // An alpha of 1.5 becomes 1 and -0.2 becomes 0. An unchanged value skips the repaint but has
  // already been counted above.
  const qreal clamped = std::clamp(alpha, 0.0, 1.0);
  if (clamped == alpha_) return;
  alpha_ = clamped;
  // The subtree is drawn again with the new opacity (see initPainter).
  update();
}

void View::initPainter(QPainter* painter) const {
  QWidget::initPainter(painter);
  // Every painter opened on a view starts at the opacity of its subtree, so
  // the view and its subviews draw translucent themselves, without an
  // offscreen copy of the subtree on every paint.
  const qreal opacity = opacityInWindow(this);
  // The opacity is multiplied, not set, so what the painter already had is kept. For example, a
  // parent at 0.5 and a view at 0.8 draw at 0.4.
  if (opacity < 1.0) painter->setOpacity(painter->opacity() * opacity);
}

void View::setClipsToBounds(bool clips) {
  clips_ = clips;
  updateMask();
  update();
}

void View::setCornerRadius(qreal radius) {
  cornerRadius_ = radius;
  updateMask();
  update();
}

void View::setBorder(qreal width, const QColor& color) {
  borderWidth_ = width;
  borderColor_ = color;
  update();
}

void View::setShadow(const QColor& color, const QPointF& offset, qreal opacity, qreal radius) {
  shadowColor_ = color;
  shadowOffset_ = offset;
  shadowOpacity_ = opacity;
  shadowRadius_ = radius;
  updateEffects();
}

void View::updateEffects() {
  // A shadow needs both a positive opacity and a valid colour. Otherwise the effect is removed,
  // and QWidget deletes it.
  if (shadowOpacity_ > 0 && shadowColor_.isValid()) {
    // An installed effect of another type fails this cast, so it is replaced by the new shadow
    // effect.
    auto* effect = qobject_cast<QGraphicsDropShadowEffect*>(graphicsEffect());
    if (!effect) {
      effect = new QGraphicsDropShadowEffect(this);
      setGraphicsEffect(effect);
    }
    QColor c = shadowColor_;
    // For example, an opaque colour with shadow opacity 0.3 gives alpha 0.3.
    c.setAlphaF(c.alphaF() * shadowOpacity_);
    effect->setColor(c);
    effect->setOffset(shadowOffset_);
    effect->setBlurRadius(shadowRadius_ * 2);
  } else {
    setGraphicsEffect(nullptr);
  }
}

QPainterPath View::roundedClipPath() const {
  QPainterPath path;
  if (clips_ && cornerRadius_ > 0) path.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
  return path;
}

void View::updateMask() {
  // A widget mask is a hard 1-bit edge: it is only used to keep subviews
  // inside rounded corners. A view's own drawing clips smoothly instead (see
  // roundedClipPath), so leaf views such as buttons keep antialiased corners.
  bool hasSubviews = false;
  // Only widget children count. The shadow effect and other QObject children, such as
  // TouchHandlers, do not make a mask.
  for (QObject* child : children())
    if (child->isWidgetType()) hasSubviews = true;
  if (hasSubviews && clips_ && cornerRadius_ > 0 && width() > 0 && height() > 0) {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
    // The mask is an integer polygon that approximates the rounded outline.
    setMask(QRegion(path.toFillPolygon().toPolygon()));
  } else {
    clearMask();
  }
}

View* View::viewWithTag(int tag) {
  // The search is depth-first: this view first, then its children in creation and reparenting
  // order. Views below a child that is not a View are not reached. With no tag set, viewWithTag(0)
  // returns this view.
  if (tag_ == tag) return this;
  for (QObject* child : children()) {
    if (auto* v = qobject_cast<View*>(child)) {
      if (View* found = v->viewWithTag(tag)) return found;
    }
  }
  return nullptr;
}

void View::setUserInteractionEnabled(bool enabled) {
  interaction_ = enabled;
  // This attribute lets mouse events pass through to the widgets below.
  setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

void View::addSubview(QWidget* view) {
  if (!view) return;
  // Reparenting hides a widget in Qt, which is why show() is called at the end.
  if (view->parentWidget() != this) view->setParent(this);
  view->raise();
  // Like a phone view, an added view shows unless its owner hid it. (Qt's own
  // "explicitly hidden" state cannot tell: a widget made without a parent
  // counts as explicitly hidden.)
  auto* asView = qobject_cast<View*>(view);
  // Views use the flag kept by setVisible. Other widgets count as hidden on purpose only when they
  // are hidden and the show/hide was explicit.
  const bool hiddenOnPurpose = asView ? asView->hiddenByOwner_
                                      : view->isHidden() && view->testAttribute(Qt::WA_WState_ExplicitShowHide);
  if (!hiddenOnPurpose) view->show();
}

void View::insertSubviewBelow(QWidget* view, QWidget* sibling) {
  addSubview(view);
  // When the sibling is not a subview here, the view stays on top, where addSubview put it.
  if (sibling && sibling->parentWidget() == this) view->stackUnder(sibling);
}

void View::bringSubviewToFront(QWidget* view) {
  if (view && view->parentWidget() == this) view->raise();
}

void View::removeFromSuperview() {
  if (!parentWidget()) return;
  const bool wasHidden = isHidden();
  // setParent(nullptr) hides the view. If it was showing, the explicit show/hide flag is cleared
  // so the detached view does not count as hidden on purpose.
  setParent(nullptr);
  if (!wasHidden) setAttribute(Qt::WA_WState_ExplicitShowHide, false);
}

View* View::superview() const { return qobject_cast<View*>(parentWidget()); }

void View::setNeedsLayout() {
  // Repeated calls before the queued call runs schedule only one pass.
  if (layoutPending_) return;
  layoutPending_ = true;
  // `this` is the context object, so the queued call is dropped if the view is destroyed first.
  QMetaObject::invokeMethod(this, [this] { layoutIfNeeded(); }, Qt::QueuedConnection);
}

void View::layoutIfNeeded() {
  // The flag is cleared before layoutSubviews, so layoutSubviews may call setNeedsLayout again and
  // queue a new pass.
  layoutPending_ = false;
  layoutSubviews();
}

QSizeF View::sizeThatFits(const QSizeF&) const { return QSizeF(size()); }

void View::paintEvent(QPaintEvent*) {
  // With nothing to fill or stroke, no painter is opened. Subviews still paint themselves.
  if (background_.alpha() == 0 && borderWidth_ <= 0) return;
  QPainter p(this);
  // Square corners are drawn without antialiasing, so straight edges on the pixel grid stay sharp.
  p.setRenderHint(QPainter::Antialiasing, cornerRadius_ > 0);
  const qreal inset = borderWidth_ / 2;
  // The rectangle is inset by half the pen width so the stroke stays inside the widget: a width of
  // 2 moves each side in by 1.
  const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
  p.setPen(borderWidth_ > 0 ? QPen(borderColor_, borderWidth_) : Qt::NoPen);
  p.setBrush(background_);
  if (cornerRadius_ > 0)
    p.drawRoundedRect(r, cornerRadius_, cornerRadius_);
  else
    p.drawRect(r);
}

void View::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  updateMask();
  // Here layout runs at once rather than being queued, so the subviews fit the new size before the
  // next paint.
  layoutIfNeeded();
}

bool View::event(QEvent* event) {
  if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
    // The mask depends on whether there are widget children, so it is recomputed when children
    // come and go, but only while rounded clipping is on.
    if (clips_ && cornerRadius_ > 0) updateMask();
  }
  if (event->type() == QEvent::ParentChange) {
    // The hooks run before QWidget handles the event.
    didMoveToSuperview();
    if (onMovedToSuperview) onMovedToSuperview();
  }
  return QWidget::event(event);
}

}  // namespace ui

namespace ui {

void View::setVisible(bool visible) {
  // setHidden comes here too, so every show and hide through this class updates the flag that
  // addSubview reads.
  hiddenByOwner_ = !visible;
  QWidget::setVisible(visible);
}

}  // namespace ui
