#pragma once
// The customer's coupons in three tabs: not yet used, used and expired. Each
// tab (and each pull-down) asks the server for the coupons in its state and
// replaces the rows with the answer. Made from storyboard "Other", scene
// "globalCouponVC", which lays out the table under the tab strip with the
// prototype row "cellCoupon"; the strip itself is made here.
//
// While a request runs its overlay covers the whole view, strip included, so
// no second request starts. A tab whose request is refused or fails goes
// back to the tab whose rows are shown. Main thread only.

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

#include "views/SegmentTapView.h"
#include "net/ServerRequest.h"
#include "rewards/GlobalCouponDelegate.h"
#include "ui/lists/TableViewDataSource.h"
#include "ui/lists/TableViewDelegate.h"
#include "ui/navigation/ViewController.h"
#include "ui/views/Style.h"

namespace ui {
class TableView;
}
class CouponModel;
class ResultArrayModel;

class GlobalCouponVC : public ui::ViewController,
                       public SegmentTapViewDelegate,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate {
  Q_OBJECT
 public:
  explicit GlobalCouponVC(QObject* parent = nullptr);
  ~GlobalCouponVC() override;

  // Set by the opener before the screen loads.
  QString strTitle;
  bool showDetail = false;
  void setDelegate(GlobalCouponDelegate* delegate) { delegate_.reset(delegate); }
  GlobalCouponDelegate* delegate() const { return delegate_.get(); }

  // Outlet, set by the scene.
  QPointer<ui::TableView> tableView;
  SegmentTapView* segment() const { return segment_; }

  // The tab strip's report.
  void selectedIndex(int index) override;
  // Requests the current state's coupons (also the pull-down header's action).
  void loadData();
  // The load-more footer's action.
  void pullUp();

  int nowIndex() const { return nowIndex_; }
  int state() const { return state_; }
  const QList<std::shared_ptr<CouponModel>>& list() const { return list_; }

  // The tab titles and the coupon state each one asks for.
  static const QStringList& tabTitles();
  static int stateForIndex(int index);

  int numberOfRowsInSection(ui::TableView* tableView, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
  qreal heightForRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;

  static constexpr qreal kSegmentHeight = 40.5;
  static constexpr double kSegmentFont = ui::type::kBody;

 protected:
  void viewDidLoad() override;

 private:
  void initView();
  void initData();
  void queryMyCouponFinished(const ResultArrayModel& result);
  void queryMyCouponFailed();
  void keepShownTab();
  void endHeader();

  ui::WeakDelegatePtr<GlobalCouponDelegate> delegate_;
  SegmentTapView* segment_ = nullptr;
  QList<std::shared_ptr<CouponModel>> list_;
  QString user_code;
  int nowIndex_ = 0;
  int state_ = 0;
  // The tab whose answer the rows show (-1 before the first answer).
  int shownIndex_ = -1;
  PendingRequest pending_;
};
