#pragma once
// A view that shows a movable window onto a larger content view: content
// offset and size, insets, kinetic scrolling and bounce through QScroller (a
// left-mouse drag), paging, scroll indicators and the scrolling notifications.
//
// Subviews that scroll go into contentView(), in content coordinates. The
// content offset may lie outside [minContentOffset, maxContentOffset] while the
// content is pulled past an edge (bounce). Main thread only.

#include <QMarginsF>
#include <QPointF>
#include <QList>
#include <QPointer>
#include <QSizeF>

#include <functional>

#include "ui/views/View.h"

class QPainter;

namespace base {
class Timer;
}

namespace ui {

class RefreshHeader;
class RefreshFooter;

class ScrollView : public View {
  Q_OBJECT
 public:
  explicit ScrollView(QWidget* parent = nullptr);
  ~ScrollView() override;

  // Holds the scrolling subviews; it belongs to the scroll view.
  View* contentView() const { return content_; }

  void setContentSize(const QSizeF& size);
  QSizeF contentSize() const { return contentSize_; }

  void setContentInset(const QMarginsF& inset);
  QMarginsF contentInset() const { return inset_; }

  // Moves the content so that its point `offset` is at the top-left corner.
  // Animated: a 0.25 s ease-out on the current clock.
  void setContentOffset(const QPointF& offset, bool animated = false);
  QPointF contentOffset() const { return offset_; }
  // The resting range of the content offset (insets included).
  QPointF minContentOffset() const;
  QPointF maxContentOffset() const;

  // Scrolls the least amount that makes `rect` (content coordinates) visible.
  void scrollRectToVisible(const QRectF& rect, bool animated);

  void setScrollEnabled(bool enabled);
  bool isScrollEnabled() const { return scrollEnabled_; }
  // Bounce past the edges while dragging (default on); the "always" flags
  // bounce even when the content fits.
  void setBounces(bool bounces);
  bool bounces() const { return bounces_; }
  void setAlwaysBounceVertical(bool on);
  void setAlwaysBounceHorizontal(bool on);
  void setShowsVerticalScrollIndicator(bool shows) { showsVertical_ = shows; }
  void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontal_ = shows; }
  bool showsVerticalScrollIndicator() const { return showsVertical_; }
  bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
  // Stops on multiples of the view's size (carousels).
  void setPagingEnabled(bool enabled);
  bool isPagingEnabled() const { return paging_; }
  // How fast a flick slows down: 0..1, 1 = the default.
  void setDecelerationRate(qreal rate);

  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return decelerating_; }

  // The drag gesture, step by step: QScroller calls these for a mouse drag;
  // tests call them to drag by hand. dragTo() takes the content offset the
  // finger has moved the content to (past the edges with resistance applied).
  void beginDragging();
  void dragTo(const QPointF& offset);
  void endDragging();

  // Pull-to-refresh controls; the scroll view owns them. Null removes.
  void setRefreshHeader(RefreshHeader* header);
  void setRefreshFooter(RefreshFooter* footer);
  RefreshHeader* refreshHeader() const;
  RefreshFooter* refreshFooter() const;

  // Draws behind the content's subviews, in content coordinates (called by
  // the content view; subclasses draw decorations such as separators).
  virtual void drawContentBackground(QPainter& painter, const QRectF& dirty) {}

  // Content-offset observation: `handler` gets the new offset on every change
  // for as long as both this view and `observer` live; any number of
  // observers. Observing again replaces the observer's earlier handler.
  void addContentOffsetObserver(QObject* observer, std::function<void(const QPointF& offset)> handler);
  void removeContentOffsetObserver(QObject* observer);
  bool hasContentOffsetObserver(const QObject* observer) const;

  // The nearest ScrollView that `view` lies in (the view itself excluded).
  static ScrollView* enclosingScrollView(const QWidget* view);

 Q_SIGNALS:
  // Every change of the content offset, with the new offset.
  void contentOffsetChanged(const QPointF& offset);
  void didScroll();
  void willBeginDragging();
  void didEndDragging(bool willDecelerate);
  void didEndDecelerating();
  void contentSizeChanged(const QSizeF& size);
  void contentInsetChanged(const QMarginsF& inset);

 protected:
  // Called after every offset change, before the signals; subclasses lay out
  // what became visible.
  virtual void contentOffsetDidChange() {}
  void layoutSubviews() override;
  bool event(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void applyOffset(const QPointF& offset);
  void updateContentGeometry();
  void updateScrollerProperties();
  void updateIndicators();
  void flashIndicators();
  QPointF clampedOffset(const QPointF& offset) const;
  void onScrollerStateChanged(int state);
  void stopAnimation();

  View* content_ = nullptr;
  View* vIndicator_ = nullptr;
  View* hIndicator_ = nullptr;
  QSizeF contentSize_;
  QMarginsF inset_;
  QPointF offset_;
  bool scrollEnabled_ = true;
  bool bounces_ = true;
  bool alwaysBounceV_ = false;
  bool alwaysBounceH_ = false;
  bool showsVertical_ = true;
  bool showsHorizontal_ = true;
  bool paging_ = false;
  qreal decelerationRate_ = 1.0;
  bool dragging_ = false;
  bool decelerating_ = false;
  int scrollerState_ = 0;
  base::Timer* animation_ = nullptr;
  base::Timer* indicatorFade_ = nullptr;
  // Belong to this view once attached, but their owner may still delete them.
  QPointer<RefreshHeader> header_;
  QPointer<RefreshFooter> footer_;
  QList<QPointer<QObject>> offsetObservers_;
};

}  // namespace ui
