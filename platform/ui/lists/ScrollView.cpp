/*
 * Implements ScrollView with offset_ as the single source of truth; the content view is placed at
 * minus that offset. Offsets arrive from four paths: QScroller Scroll events (mouse drag and
 * fling, overshoot included), the wheel, setContentOffset (optionally animated by a frame timer),
 * and the manual beginDragging/dragTo/endDragging calls. Each path ends in applyOffset, which
 * moves the content view, calls the contentOffsetDidChange hook, flashes the indicators and emits
 * the signals. QScroller state changes drive dragging_, decelerating_ and the drag signals.
 * Changes to size, inset or paging resend the prepare event so the scroller picks up the new
 * range.
 */
#include "ui/lists/ScrollView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollEvent>
#include <QScrollPrepareEvent>
#include <QScroller>
#include <QScrollerProperties>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "base/Clock.h"
#include "base/Dispatch.h"
#include "ui/lists/RefreshFooter.h"
#include "ui/lists/RefreshHeader.h"

namespace ui {

namespace {
// Animation length and tick, the delay before the indicators hide after the last movement, and the
// indicator geometry.
constexpr double kAnimationSeconds = 0.25;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kIndicatorHideSeconds = 0.5;
constexpr qreal kIndicatorThickness = 2.5;
constexpr qreal kIndicatorMargin = 3.0;
constexpr qreal kIndicatorMinLength = 36.0;
// Offset per wheel notch. angleDelta reports 120 units per notch, so one notch scrolls 40 points.
constexpr qreal kWheelStep = 40.0;

// Paints the scroll view's content background after its own View painting and before Qt paints its
// children. Subclasses therefore draw things such as separators beneath the subviews, in content
// coordinates.
class ContentView : public View {
 public:
  ContentView(ScrollView* scrollView) : View(scrollView), scrollView_(scrollView) {}

 protected:
  void paintEvent(QPaintEvent* e) override {
    View::paintEvent(e);
    QPainter p(this);
    scrollView_->drawContentBackground(p, QRectF(e->rect()));
  }

 private:
  ScrollView* scrollView_;
};
}  // namespace

ScrollView::ScrollView(QWidget* parent) : View(parent) {
  setClipsToBounds(true);
  // Created before the indicators, so the indicators, as later siblings, stack above it.
  content_ = new ContentView(this);
  // Both indicators start hidden and pass clicks through; updateIndicators shows them only when
  // the content overflows.
  for (View** indicator : {&vIndicator_, &hIndicator_}) {
    *indicator = new View(this);
    (*indicator)->setBackgroundColor(rgb(0, 0, 0, 0.35));
    (*indicator)->setCornerRadius(kIndicatorThickness / 2);
    (*indicator)->setUserInteractionEnabled(false);
    (*indicator)->hide();
  }
  animation_ = new base::Timer(this);
  indicatorFade_ = new base::Timer(this);
  // A left-button drag becomes a QScroller gesture. The scroller asks for the range through
  // ScrollPrepare and reports positions as Scroll events, both handled in event().
  QScroller::grabGesture(this, QScroller::LeftMouseButtonGesture);
  connect(QScroller::scroller(this), &QScroller::stateChanged, this,
          [this](QScroller::State state) { onScrollerStateChanged(state); });
  updateScrollerProperties();
}

ScrollView::~ScrollView() = default;

// Only a real change moves the content and notifies. Resending the prepare event lets a gesture
// already under way see the new range; setContentInset does the same.
void ScrollView::setContentSize(const QSizeF& size) {
  if (size == contentSize_) return;
  contentSize_ = size;
  updateContentGeometry();
  QScroller::scroller(this)->resendPrepareEvent();
  Q_EMIT contentSizeChanged(size);
}

void ScrollView::setContentInset(const QMarginsF& inset) {
  if (inset == inset_) return;
  inset_ = inset;
  updateContentGeometry();
  QScroller::scroller(this)->resendPrepareEvent();
  Q_EMIT contentInsetChanged(inset);
}

QPointF ScrollView::minContentOffset() const { return {-inset_.left(), -inset_.top()}; }

// Never below the minimum, so content shorter than the view rests at minContentOffset. Example:
// height 600, no insets: content 1000 gives max y 400; content 300 gives max(0, -300) = 0.
QPointF ScrollView::maxContentOffset() const {
  const QPointF lo = minContentOffset();
  return {std::max(lo.x(), contentSize_.width() + inset_.right() - width()),
          std::max(lo.y(), contentSize_.height() + inset_.bottom() - height())};
}

QPointF ScrollView::clampedOffset(const QPointF& o) const {
  const QPointF lo = minContentOffset(), hi = maxContentOffset();
  return {std::clamp(o.x(), lo.x(), hi.x()), std::clamp(o.y(), lo.y(), hi.y())};
}

void ScrollView::setContentOffset(const QPointF& target, bool animated) {
  stopAnimation();
  // An offset set in code ends a fling in progress (not a drag: the finger keeps the content).
  if (scrollerState_ == QScroller::Scrolling) QScroller::scroller(this)->stop();
  // With no animation, or when already at the target, the offset is applied at once. Otherwise it
  // is interpolated on each tick from the captured start offset.
  if (!animated || target == offset_) {
    applyOffset(target);
    return;
  }
  const QPointF from = offset_;
  const double start = base::Clock::current().now();
  animation_->start(kFrameSeconds, true, [this, from, target, start] {
    // t follows clock time, not tick count, so late ticks do not stretch the 0.25 s. eased =
    // 1-(1-t)^2 is an ease-out; t = 0.5 already covers 75 % of the distance.
    const double t = std::min(1.0, (base::Clock::current().now() - start) / kAnimationSeconds);
    const double eased = 1.0 - (1.0 - t) * (1.0 - t);
    applyOffset(from + (target - from) * eased);
    if (t >= 1.0) {
      animation_->stop();
      // An animated move ends with didEndDecelerating, like a fling.
      Q_EMIT didEndDecelerating();
    }
  });
}

void ScrollView::stopAnimation() { animation_->stop(); }

// Bottom and right are checked before top and left, so a rect larger than the view ends aligned to
// its top-left. Example: view 600 tall, offset 0, rect spanning 700–800 gives offset 200.
void ScrollView::scrollRectToVisible(const QRectF& rect, bool animated) {
  QPointF o = offset_;
  const QSizeF view = size();
  if (rect.bottom() > o.y() + view.height()) o.ry() = rect.bottom() - view.height();
  if (rect.top() < o.y()) o.ry() = rect.top();
  if (rect.right() > o.x() + view.width()) o.rx() = rect.right() - view.width();
  if (rect.left() < o.x()) o.rx() = rect.left();
  setContentOffset(clampedOffset(o), animated);
}

void ScrollView::setScrollEnabled(bool enabled) {
  scrollEnabled_ = enabled;
  // Also stops a gesture in progress; ScrollPrepare then refuses new ones.
  if (!enabled) QScroller::scroller(this)->stop();
}

void ScrollView::setBounces(bool bounces) {
  bounces_ = bounces;
  updateScrollerProperties();
}

void ScrollView::setAlwaysBounceVertical(bool on) {
  alwaysBounceV_ = on;
  updateScrollerProperties();
}

void ScrollView::setAlwaysBounceHorizontal(bool on) {
  alwaysBounceH_ = on;
  updateScrollerProperties();
}

void ScrollView::setPagingEnabled(bool enabled) {
  paging_ = enabled;
  QScroller::scroller(this)->resendPrepareEvent();
}

void ScrollView::setDecelerationRate(qreal rate) {
  // Clamped to 0.01..1 so the division in updateScrollerProperties stays finite.
  decelerationRate_ = std::clamp(rate, 0.01, 1.0);
  updateScrollerProperties();
}

void ScrollView::updateScrollerProperties() {
  QScrollerProperties sp = QScroller::scroller(this)->scrollerProperties();
  auto policy = [this](bool always) {
    if (!bounces_) return QScrollerProperties::OvershootAlwaysOff;
    return always ? QScrollerProperties::OvershootAlwaysOn : QScrollerProperties::OvershootWhenScrollable;
  };
  sp.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy, QVariant::fromValue(policy(alwaysBounceV_)));
  sp.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy, QVariant::fromValue(policy(alwaysBounceH_)));
  sp.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, 0.5);
  sp.setScrollMetric(QScrollerProperties::OvershootDragDistanceFactor, 0.4);
  sp.setScrollMetric(QScrollerProperties::OvershootScrollDistanceFactor, 0.1);
  sp.setScrollMetric(QScrollerProperties::DecelerationFactor, 0.125 / decelerationRate_);
  // With no press delay, mouse presses reach the content immediately.
  sp.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0.0);
  sp.setScrollMetric(QScrollerProperties::AxisLockThreshold, 0.6);
  QScroller::scroller(this)->setScrollerProperties(sp);
}

// Manual drag start; it cancels an offset animation and mirrors what onScrollerStateChanged does
// for a scroller drag.
void ScrollView::beginDragging() {
  stopAnimation();
  dragging_ = true;
  decelerating_ = false;
  Q_EMIT willBeginDragging();
}

// An axis may overshoot only when bouncing is on and the content scrolls on that axis or its
// always flag is set. Other axes are clamped into the resting range.
void ScrollView::dragTo(const QPointF& requested) {
  QPointF o = requested;
  const QPointF c = clampedOffset(o);
  const bool scrollsV = maxContentOffset().y() > minContentOffset().y();
  const bool scrollsH = maxContentOffset().x() > minContentOffset().x();
  if (!bounces_ || !(scrollsV || alwaysBounceV_)) o.ry() = c.y();
  if (!bounces_ || !(scrollsH || alwaysBounceH_)) o.rx() = c.x();
  applyOffset(o);
}

void ScrollView::endDragging() {
  dragging_ = false;
  Q_EMIT didEndDragging(false);
  // A hand drag has no momentum: settle back inside the range.
  const QPointF c = clampedOffset(offset_);
  // Skipped while an animation already runs, so one started from a didEndDragging handler is not
  // replaced.
  if (c != offset_ && !animation_->isActive()) setContentOffset(c, true);
}

// Entering Dragging begins a drag. Leaving Dragging ends it, and deceleration counts only when the
// scroller moved on to Scrolling (a fling). Scrolling to Inactive ends deceleration. A press stops
// a running offset animation so the pointer catches the content.
void ScrollView::onScrollerStateChanged(int state) {
  const int previous = scrollerState_;
  scrollerState_ = state;
  if (state == QScroller::Pressed) stopAnimation();
  if (state == QScroller::Dragging && previous != QScroller::Dragging) {
    dragging_ = true;
    decelerating_ = false;
    Q_EMIT willBeginDragging();
  }
  if (previous == QScroller::Dragging && state != QScroller::Dragging) {
    dragging_ = false;
    decelerating_ = state == QScroller::Scrolling;
    Q_EMIT didEndDragging(decelerating_);
  }
  if (previous == QScroller::Scrolling && state == QScroller::Inactive) {
    decelerating_ = false;
    Q_EMIT didEndDecelerating();
  }
}

bool ScrollView::event(QEvent* e) {
  switch (e->type()) {
    // Gives the scroller the viewport, the resting offset range and the current offset clamped
    // into it. Ignoring the event while scrolling is disabled keeps the gesture from starting.
    case QEvent::ScrollPrepare: {
      auto* se = static_cast<QScrollPrepareEvent*>(e);
      if (!scrollEnabled_) {
        se->ignore();
        return true;
      }
      const QPointF lo = minContentOffset(), hi = maxContentOffset();
      se->setViewportSize(QSizeF(size()));
      se->setContentPosRange(QRectF(lo, hi));
      se->setContentPos(clampedOffset(offset_));
      QScroller* scroller = QScroller::scroller(this);
      // Snap points are spaced at the view's size from the minimum offset; at least 1, so a
      // zero-size view gives no zero interval.
      if (paging_) {
        scroller->setSnapPositionsX(lo.x(), std::max<qreal>(1, width()));
        scroller->setSnapPositionsY(lo.y(), std::max<qreal>(1, height()));
      } else {
        scroller->setSnapPositionsX(QList<qreal>());
        scroller->setSnapPositionsY(QList<qreal>());
      }
      se->accept();
      return true;
    }
    case QEvent::Scroll: {
      auto* se = static_cast<QScrollEvent*>(e);
      // The scroller reports the in-range position and the overshoot separately; their sum is the
      // offset including the bounce.
      applyOffset(se->contentPos() + se->overshootDistance());
      se->accept();
      return true;
    }
    default:
      return View::event(e);
  }
}

void ScrollView::wheelEvent(QWheelEvent* e) {
  if (!scrollEnabled_) return View::wheelEvent(e);
  const QPoint steps = e->angleDelta();
  // A positive angle (wheel up) lowers the offset toward the top. Wheel offsets are clamped, so
  // the wheel never bounces.
  const QPointF delta(-steps.x() / 120.0 * kWheelStep, -steps.y() / 120.0 * kWheelStep);
  setContentOffset(clampedOffset(offset_ + delta), false);
  e->accept();
}

void ScrollView::applyOffset(const QPointF& o) {
  // Equal offsets stop here, so the hook, the indicators and the signals fire only on a real
  // change.
  if (o == offset_) return;
  offset_ = o;
  updateContentGeometry();
  contentOffsetDidChange();
  flashIndicators();
  Q_EMIT contentOffsetChanged(o);
  Q_EMIT didScroll();
}

void ScrollView::addContentOffsetObserver(QObject* observer, std::function<void(const QPointF&)> handler) {
  if (!observer || !handler) return;
  // Removing first keeps one handler per observer.
  removeContentOffsetObserver(observer);
  // A connection with the observer as its context ends by itself when either
  // side is destroyed.
  connect(this, &ScrollView::contentOffsetChanged, observer, std::move(handler));
  offsetObservers_.append(observer);
}

void ScrollView::removeContentOffsetObserver(QObject* observer) {
  if (!observer) return;
  // Also drops entries whose observer has been destroyed.
  offsetObservers_.removeIf([observer](const QPointer<QObject>& o) { return o.isNull() || o == observer; });
  disconnect(this, &ScrollView::contentOffsetChanged, observer, nullptr);
}

bool ScrollView::hasContentOffsetObserver(const QObject* observer) const {
  // A destroyed observer's pointer reads null and never matches.
  for (const QPointer<QObject>& o : offsetObservers_)
    if (o && o == observer) return true;
  return false;
}

void ScrollView::updateContentGeometry() {
  // The content view covers the content and everything that can be scrolled
  // into view below and right of it.
  const int w = static_cast<int>(std::ceil(std::max<qreal>(contentSize_.width(), width()) + inset_.right() + width()));
  const int h = static_cast<int>(std::ceil(std::max<qreal>(contentSize_.height(), height()) + inset_.bottom() + height()));
  // Offsets are rounded to whole pixels for widget geometry.
  content_->setGeometry(-static_cast<int>(std::lround(offset_.x())), -static_cast<int>(std::lround(offset_.y())), w, h);
}

void ScrollView::flashIndicators() {
  if (!isVisible()) return;
  updateIndicators();
  // Each movement restarts the fade timer, so the indicators hide 0.5 s after the last one.
  indicatorFade_->start(kIndicatorHideSeconds, false, [this] {
    vIndicator_->hide();
    hIndicator_->hide();
  });
}

void ScrollView::updateIndicators() {
  const qreal ch = contentSize_.height() + inset_.top() + inset_.bottom();
  if (showsVertical_ && ch > height() + 0.5 && height() > 0) {
    qreal len = std::max(kIndicatorMinLength, height() * height() / ch);
    const qreal range = maxContentOffset().y() - minContentOffset().y();
    const qreal progress = range > 0 ? (offset_.y() - minContentOffset().y()) / range : 0;
    qreal y = kIndicatorMargin + std::clamp(progress, 0.0, 1.0) * (height() - len - 2 * kIndicatorMargin);
    vIndicator_->setFrame(QRectF(width() - kIndicatorThickness - kIndicatorMargin, y, kIndicatorThickness, len));
    vIndicator_->show();
    vIndicator_->raise();
  }
  const qreal cw = contentSize_.width() + inset_.left() + inset_.right();
  if (showsHorizontal_ && cw > width() + 0.5 && width() > 0) {
    qreal len = std::max(kIndicatorMinLength, width() * width() / cw);
    const qreal range = maxContentOffset().x() - minContentOffset().x();
    const qreal progress = range > 0 ? (offset_.x() - minContentOffset().x()) / range : 0;
    qreal x = kIndicatorMargin + std::clamp(progress, 0.0, 1.0) * (width() - len - 2 * kIndicatorMargin);
    hIndicator_->setFrame(QRectF(x, height() - kIndicatorThickness - kIndicatorMargin, len, kIndicatorThickness));
    hIndicator_->show();
    hIndicator_->raise();
  }
}

// Refresh controls are placed after the content view, from the current size.
void ScrollView::layoutSubviews() {
  updateContentGeometry();
  if (header_) header_->scrollViewDidLayout();
  if (footer_) footer_->scrollViewDidLayout();
}

RefreshHeader* ScrollView::refreshHeader() const { return header_.data(); }

RefreshFooter* ScrollView::refreshFooter() const { return footer_.data(); }

void ScrollView::setRefreshHeader(RefreshHeader* header) {
  if (header_ == header) return;
  // The old header is deleted later. The new one is parented to the scroll view and stacked under
  // the content view.
  if (header_) header_->deleteLater();
  header_ = header;
  if (header_) {
    header_->setParent(this);
    header_->stackUnder(content_);
    header_->attachTo(this);
  }
}

void ScrollView::setRefreshFooter(RefreshFooter* footer) {
  if (footer_ == footer) return;
  if (footer_) footer_->deleteLater();
  footer_ = footer;
  if (footer_) {
    // The footer goes into the content view instead, so it moves with the content.
    footer_->setParent(content_);
    footer_->attachTo(this);
  }
}

ScrollView* ScrollView::enclosingScrollView(const QWidget* view) {
  // Starts from the parent, so a scroll view passed in never returns itself.
  for (QWidget* w = view ? view->parentWidget() : nullptr; w; w = w->parentWidget()) {
    if (auto* s = qobject_cast<ScrollView*>(w)) return s;
  }
  return nullptr;
}

}  // namespace ui
