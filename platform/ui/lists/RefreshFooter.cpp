/*
 * Attaching adds the footer's height to the scroll view's bottom inset and places it right below
 * the content. Each offset change checks whether it is fully in view and then begins refreshing,
 * which fires the action once until endRefreshing or the no-more-data state ends it.
 */
#include "ui/lists/RefreshFooter.h"

#include "ui/lists/ScrollView.h"

namespace ui {

RefreshFooter::RefreshFooter(QWidget* parent) : RefreshControl(parent) {
  // One title for each state, shown by the state label.
  setTitle(QStringLiteral("上拉加载更多"), State::Idle);
  setTitle(QStringLiteral("松开立即加载更多"), State::Pulling);
  setTitle(QStringLiteral("正在加载更多的数据..."), State::Refreshing);
  setTitle(QStringLiteral("没有更多数据了"), State::NoMoreData);
}

RefreshFooter* RefreshFooter::withAction(QObject* receiver, std::function<void()> action) {
  auto* footer = new RefreshFooter;
  footer->setRefreshingAction(receiver, std::move(action));
  return footer;
}

void RefreshFooter::attachTo(ScrollView* scrollView) {
  if (ScrollView* old = this->scrollView()) {
    QMarginsF inset = old->contentInset();
    // Takes back the height added to the old scroll view, so insets don't grow with each attach.
    inset.setBottom(inset.bottom() - kHeight);
    old->setContentInset(inset);
  }
  RefreshControl::attachTo(scrollView);
  if (!scrollView) return;
  QMarginsF inset = scrollView->contentInset();
  inset.setBottom(inset.bottom() + kHeight);
  scrollView->setContentInset(inset);
  place();
}

void RefreshFooter::scrollViewDidLayout() { place(); }

void RefreshFooter::place() {
  ScrollView* sv = scrollView();
  if (!sv) return;
  setFrame(QRectF(0, sv->contentSize().height(), sv->width(), kHeight));
}

void RefreshFooter::offsetChanged(const QPointF&) { checkVisible(); }

void RefreshFooter::checkVisible() {
  ScrollView* sv = scrollView();
  // Only an idle, shown footer below some content can start a load; NoMoreData and Refreshing are
  // never left from here.
  if (!sv || isHidden() || state() != State::Idle || sv->contentSize().height() <= 0) return;
  const qreal contentBottom = sv->contentSize().height() + sv->contentInset().bottom();
  // Half a point of tolerance, so that rounding of the offset does not keep the footer just short
  // of fully visible.
  const bool fullyVisible = sv->contentOffset().y() + sv->height() >= contentBottom - 0.5;
  const bool contentFills = sv->contentInset().top() + contentBottom > sv->height();
  // Short content: only a pull upwards loads more.
  if (fullyVisible && (contentFills || sv->contentOffset().y() > sv->minContentOffset().y())) beginRefreshing();
}

void RefreshFooter::beginRefreshing() {
  if (state() == State::Refreshing) return;
  setState(State::Refreshing);
  fireAction();
}

void RefreshFooter::endRefreshing() {
  // Only Refreshing returns to Idle, so a NoMoreData state set by an answer stays.
  if (state() == State::Refreshing) setState(State::Idle);
}

void RefreshFooter::endRefreshingWithNoMoreData() { setState(State::NoMoreData); }

void RefreshFooter::resetNoMoreData() {
  if (state() == State::NoMoreData) setState(State::Idle);
}

}  // namespace ui
