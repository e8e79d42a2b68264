#pragma once
// The refuel order form: today's price (or the special price during a sale),
// the refuel time (now, or a booked time on the time sheet), the place (from
// the map picker or the common addresses), a discount (gold beans, a coupon
// or none) and a remark; four checks, then the order. Pushed by the home
// page from storyboard "Home", scene "addOilVC2", with its `type` (refuel now
// or a booked time) set before it loads.
//
// Each request keeps only its own latest answer: a price answer counts only
// for the latest price request, and the coupon check never opens the coupon
// picker over another screen. An order whose request failed (the server may
// have stored it) is sent again with the same order code while the entries
// are unchanged, so the server answers the repeat without a second order.
//
// Outlets and actions are connected by the scene. Main thread only.

#include <QDateTime>
#include <QPointer>
#include <QString>

#include <optional>

#include "address/GlobalAddressDelegate.h"
#include "address/SearchMapDelegate.h"
#include "views/TXTimeChoose.h"
#include "model/OrderKinds.h"
#include "net/ServerRequest.h"
#include "order/MyCouponDelegate.h"
#include "ui/lists/TableViewController.h"
#include "ui/overlays/AlertView.h"
#include "ui/views/TextFieldDelegate.h"

namespace ui {
class Button;
class ImageView;
class Label;
class TextField;
}  // namespace ui
class ResultArrayModel;
class ResultModel;
class ResultOilPriceModel;

class AddOilVC2 : public ui::TableViewController,
                  public TXTimeDelegate,
                  public ui::TextFieldDelegate,
                  public SearchMapDelegate,
                  public GlobalAddressDelegate,
                  public MyCouponDelegate,
                  public ui::AlertViewDelegate {
  Q_OBJECT
 public:
  AddOilVC2();
  ~AddOilVC2() override;

  // Set by the opener before the screen loads.
  OrderType type = OrderType::Booked;

  // Outlets.
  QPointer<ui::Label> lblNowPrice;
  QPointer<ui::ImageView> imgTejia;
  QPointer<ui::TextField> txtTime;
  QPointer<ui::TextField> txtAddress;
  QPointer<ui::TextField> txtAllCoupon;
  QPointer<ui::TextField> txtRemark;
  QPointer<ui::Button> btn1;
  QPointer<ui::Button> btn2;
  QPointer<ui::Button> btn3;
  QPointer<ui::Button> btnOK;

  // Actions.
  void btn1_Click();
  void btn2_Click();
  void btn3_Click();
  void btnOK_Click();
  void btnAllAddress_Click();

  // TXTimeDelegate.
  void changeTime(const QDateTime& date) override;
  void determine(const QDateTime& date) override;
  // ui::TextFieldDelegate: the time, place and coupon fields open their pickers.
  bool textFieldShouldBeginEditing(ui::TextField* field) override;
  // SearchMapDelegate: a place from the map picker (then offers to save it).
  void getLocation(const QString& address, float lat, float lng) override;
  // GlobalAddressDelegate: a place from the common addresses.
  void selectAddress(const QString& addr, float lat, float lng) override;
  // MyCouponDelegate.
  void selectCoupon(const QString& title, const QString& card_code) override;
  // ui::AlertViewDelegate: the save alert's answer.
  void clickedButtonAtIndex(ui::AlertView* alert, int index) override;

  // Row heights: the coupon row (row 4 of section 0) shows only while the
  // coupon discount is chosen; headers and footers are 15.
  qreal heightForRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
  qreal heightForHeaderInSection(ui::TableView* tableView, int section) override;
  qreal heightForFooterInSection(ui::TableView* tableView, int section) override;

  // What the form holds.
  DiscountType discountType() const { return _discount_type; }
  QString cardCode() const { return _card_code; }
  bool couponRowShown() const { return selectCoupon_; }
  float lat() const { return _lat; }
  float lng() const { return _lng; }
  QDateTime chooseDate() const { return chooseDate_; }
  TXTimeChoose* timeV() const { return timeV_; }
  ui::AlertView* alertFav() const { return alertFav_; }
  // The order code of the last order sent ("" before the first).
  QString lastOrderCode() const { return lastOrderCode_; }

  static constexpr int kCouponSection = 0;
  static constexpr int kCouponRow = 4;
  static constexpr qreal kRowHeight = 50;
  static constexpr qreal kSectionGap = 15;

 protected:
  void viewDidLoad() override;

 private:
  // The entries an order is sent with, apart from its code.
  struct OrderEntries {
    OrderType type;
    QString time, addr, lat, lng, user_code, remark;
    DiscountType discount_type;
    QString card_code;
    bool operator==(const OrderEntries&) const = default;
  };

  void initView();
  void initData();
  void viewTapped();
  void loadPrice();
  void getOilPriceFinished(const ResultOilPriceModel& result);
  void getMyCoupon();
  void queryMyCouponFinished(const ResultArrayModel& result);
  void getGoldBean();
  void getBeanIntegralFinished(const ResultModel& result);
  void chooseTime();
  void chooseMapPlace();
  void chooseMyCoupon();
  void addNewAddress();
  void addNewAddressFinished(const ResultModel& result);
  void changeBtnImg(ui::Button* button, const QString& imgName);
  void preOrder(const OrderEntries& entries);
  void preOrderFinished(const ResultModel& result);
  void preOrderFailed();
  bool isTopScreen() const;

  QPointer<TXTimeChoose> timeV_;
  bool selectCoupon_ = false;
  float _lat = 0;
  float _lng = 0;
  DiscountType _discount_type = DiscountType::None;
  QString _card_code;
  QString _user_code;
  QDateTime chooseDate_;
  QPointer<ui::AlertView> alertFav_;

  // The order in flight, and the one whose request failed (sent again with
  // the same code while its entries stay the same).
  struct SentOrder {
    OrderEntries entries;
    QString code;
  };
  std::optional<SentOrder> sending_;
  std::optional<SentOrder> unanswered_;
  QString lastOrderCode_;

  PendingRequest priceRequest_;
  PendingRequest couponRequest_;
  PendingRequest beanRequest_;
  PendingRequest addressRequest_;
  PendingRequest orderRequest_;
};
