/*
 * Implements the pull-down refresh header. It keeps itself just above the content as the scroll
 * view lays out and scrolls. While the user drags, it turns the pull distance into a pulling
 * percent and Idle/Pulling changes, and a release past its height starts a refresh. Beginning a
 * refresh grows the scroll view's top inset by kHeight so the header stays exposed. endRefreshing
 * restores the inset saved at that point and records the time that secondLine shows. Both calls
 * check the current state first, so a repeated call does nothing.
 */
#include "ui/lists/RefreshHeader.h"

#include <QLocale>

#include "ui/lists/ScrollView.h"

namespace ui {

RefreshHeader::RefreshHeader(QWidget* parent) : RefreshControl(parent) {
  setTitle(QStringLiteral("下拉可以刷新"), State::Idle);
  setTitle(QStringLiteral("松开立即刷新"), State::Pulling);
  setTitle(QStringLiteral("正在刷新数据中..."), State::Refreshing);
}

RefreshHeader* RefreshHeader::withAction(QObject* receiver, std::function<void()> action) {
  auto* header = new RefreshHeader;
  header->setRefreshingAction(receiver, std::move(action));
  return header;
}

void RefreshHeader::setLastUpdatedTimeLabelHidden(bool hidden) {
  timeLabelHidden_ = hidden;
  update();
}

// Empty when the time label is hidden. A header that has never finished a refresh gives a fixed
// no-record text. A time from today shows only hours and minutes; an older one shows month-day and
// time.
QString RefreshHeader::secondLine() const {
  if (timeLabelHidden_) return {};
  if (!lastUpdated_.isValid()) return QStringLiteral("最后更新：无记录");
  const bool today = lastUpdated_.date() == QDate::currentDate();
  return QStringLiteral("最后更新：") +
         (today ? QStringLiteral("今天 ") + lastUpdated_.toString(QStringLiteral("HH:mm"))
                : lastUpdated_.toString(QStringLiteral("MM-dd HH:mm")));
}

void RefreshHeader::attachTo(ScrollView* scrollView) {
  RefreshControl::attachTo(scrollView);
  if (scrollView) place();
}

void RefreshHeader::scrollViewDidLayout() { place(); }

// The header is a child of the scroll view, not of its content view, so it must be moved by hand.
// Example: with offset y -54 (fully pulled, kHeight 54), y = -54 - (-54) = 0, flush with the
// view's top.
void RefreshHeader::place() {
  ScrollView* sv = scrollView();
  if (!sv) return;
  // Just above the content's top edge.
  setFrame(QRectF(0, -kHeight - sv->contentOffset().y(), sv->width(), kHeight));
}

// place() runs first, so the header follows the content even during a refresh; after that, the
// percent and state are frozen. happenY is the resting offset for the current top inset. Example
// with a zero inset: offset -27 gives percent 27/54 = 0.5. During a drag, going below -54 turns
// Idle into Pulling, and coming back to -54 or above turns it back to Idle. The state changes only
// while dragging, so the bounce after a release leaves it alone.
void RefreshHeader::offsetChanged(const QPointF& offset) {
  place();
  ScrollView* sv = scrollView();
  if (!sv || state() == State::Refreshing) return;
  const qreal happenY = -sv->contentInset().top();
  if (offset.y() > happenY) {
    setPullingPercent(0);
    return;
  }
  const qreal pullingY = happenY - kHeight;
  setPullingPercent((happenY - offset.y()) / kHeight);
  if (sv->isDragging()) {
    if (state() == State::Idle && offset.y() < pullingY) setState(State::Pulling);
    else if (state() == State::Pulling && offset.y() >= pullingY) setState(State::Idle);
  }
}

// Only a release while Pulling starts a refresh; a release from Idle does nothing.
void RefreshHeader::draggingEnded() {
  if (state() == State::Pulling) beginRefreshing();
}

void RefreshHeader::beginRefreshing() {
  if (state() == State::Refreshing) return;
  setState(State::Refreshing);
  if (ScrollView* sv = scrollView()) {
    QMarginsF inset = sv->contentInset();
    // The earlier top inset is saved so endRefreshing restores exactly that value, even when it
    // was not zero.
    insetTopBeforeRefreshing_ = inset.top();
    inset.setTop(insetTopBeforeRefreshing_ + kHeight);
    sv->setContentInset(inset);
    // Keeps the header in view while the action runs.
    if (!sv->isDragging()) sv->setContentOffset(QPointF(sv->contentOffset().x(), -inset.top()), true);
  }
  // The action fires after the state and the inset have already changed.
  fireAction();
}

void RefreshHeader::endRefreshing() {
  if (state() != State::Refreshing) return;
  // Set only when a refresh really ends, so the second line shows the last completed refresh.
  lastUpdated_ = QDateTime::currentDateTime();
  setState(State::Idle);
  ScrollView* sv = scrollView();
  if (!sv) return;
  QMarginsF inset = sv->contentInset();
  inset.setTop(insetTopBeforeRefreshing_);
  sv->setContentInset(inset);
  // Scrolls back only while the content is still above the restored resting position and no finger
  // holds it.
  if (sv->contentOffset().y() < -inset.top() && !sv->isDragging())
    sv->setContentOffset(QPointF(sv->contentOffset().x(), -inset.top()), true);
}

}  // namespace ui
