#pragma once
// The coupon picker: lists the coupons the customer can use on an order now
// and, in picking mode (showDetail), hands the tapped one to its delegate and
// closes. Opened by the order form from storyboard "Other", scene
// "myCouponVC", whose table has the prototype row "cellCoupon".
//
// The whole list comes in one answer: pulling down loads it again, the
// load-more footer only shows that nothing more comes. Main thread only.

#include <QList>
#include <QString>

#include <memory>

#include "net/ServerRequest.h"
#include "order/MyCouponDelegate.h"
#include "ui/lists/TableViewController.h"

class CouponModel;
class ResultArrayModel;

class MyCouponVC : public ui::TableViewController {
  Q_OBJECT
 public:
  MyCouponVC();
  ~MyCouponVC() override;

  // Set by the opener before the screen loads.
  QString strTitle;
  bool showDetail = false;
  void setDelegate(MyCouponDelegate* delegate) { delegate_.reset(delegate); }
  MyCouponDelegate* delegate() const { return delegate_.get(); }

  // Requests the usable coupons (also the pull-down header's action).
  void loadData();
  // The load-more footer's action.
  void pullUp();

  const QList<std::shared_ptr<CouponModel>>& list() const { return list_; }

  int numberOfSectionsInTableView(ui::TableView* tableView) override;
  int numberOfRowsInSection(ui::TableView* tableView, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
  qreal heightForRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;


 protected:
  void viewDidLoad() override;

 private:
  void initView();
  void initData();
  void queryMyCouponFinished(const ResultArrayModel& result);
  void endHeader();

  ui::WeakDelegatePtr<MyCouponDelegate> delegate_;
  QList<std::shared_ptr<CouponModel>> list_;
  bool loaded_ = false;
  QString user_code;
  PendingRequest pending_;
};
