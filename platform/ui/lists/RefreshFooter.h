#pragma once
// The automatic load-more footer: sits below the content of its scroll view
// and starts refreshing (runs its action) by itself as soon as it comes fully
// into view while idle and not hidden. endRefreshing() makes it idle again;
// endRefreshingWithNoMoreData() shows that the list is complete (and stops
// loading) until resetNoMoreData(). Attach with ScrollView::setRefreshFooter().

#include "ui/lists/RefreshControl.h"

namespace ui {

class RefreshFooter : public RefreshControl {
  Q_OBJECT
 public:
  static constexpr qreal kHeight = 44.0;

  explicit RefreshFooter(QWidget* parent = nullptr);
  static RefreshFooter* withAction(QObject* receiver, std::function<void()> action);

  void beginRefreshing() override;
  void endRefreshing() override;
  void endRefreshingWithNoMoreData();
  void resetNoMoreData();

  void attachTo(ScrollView* scrollView) override;
  void scrollViewDidLayout() override;

 protected:
  void offsetChanged(const QPointF& offset) override;

 private:
  void place();
  void checkVisible();
};

}  // namespace ui
