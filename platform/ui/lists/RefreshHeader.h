#pragma once
// The pull-down refresh header: sits above the content of its scroll view;
// pulling the content down past its height (54 points) turns it to Pulling,
// letting go then starts refreshing (the header stays in view and the action
// runs) until endRefreshing(). Idle frames follow the pull; pulling and
// refreshing frames animate. Attach with ScrollView::setRefreshHeader().

#include <QDateTime>

#include "ui/lists/RefreshControl.h"

namespace ui {

class RefreshHeader : public RefreshControl {
  Q_OBJECT
 public:
  static constexpr qreal kHeight = 54.0;

  explicit RefreshHeader(QWidget* parent = nullptr);
  // A header whose action is `action` on `receiver`.
  static RefreshHeader* withAction(QObject* receiver, std::function<void()> action);

  void setLastUpdatedTimeLabelHidden(bool hidden);
  bool isLastUpdatedTimeLabelHidden() const { return timeLabelHidden_; }
  QDateTime lastUpdatedTime() const { return lastUpdated_; }

  void beginRefreshing() override;
  void endRefreshing() override;

  void attachTo(ScrollView* scrollView) override;
  void scrollViewDidLayout() override;

 protected:
  QString secondLine() const override;
  void offsetChanged(const QPointF& offset) override;
  void draggingEnded() override;

 private:
  void place();
  qreal insetTopBeforeRefreshing_ = 0;
  bool timeLabelHidden_ = false;
  QDateTime lastUpdated_;
};

}  // namespace ui
