/*
 * Drives the refuel order form. Loading sets up the fields, reads the customer's code from the
 * session and loads the price. The price answer chooses between the sale price, with every
 * discount off, and the normal price, which turns the discounts on and runs a coupon check that
 * can preselect the coupon and open its picker. The time, address and coupon fields never take
 * typing: they open a time sheet or push a picker screen whose delegate callbacks fill the form.
 * Each request kind has its own PendingRequest slot, so a newer request drops the wait for its
 * older one. btnOK_Click runs four checks, then preOrder sends the order, reusing the code of a
 * failed order whose entries are unchanged.
 */
#include "order/AddOilVC2.h"

#include "account/Session.h"
#include "address/GlobalAddressVC.h"
#include "address/GlobalSearchMapVC.h"
#include "common/MyUtil.h"
#include "util/TimeStamps.h"
#include "util/NSStringQel.h"
#include "storyboards/SceneIds.h"
#include "model/OilPriceModel.h"
#include "model/ResultArrayModel.h"
#include "model/ResultModel.h"
#include "model/ResultOilPriceModel.h"
#include "net/AddressDAL.h"
#include "net/CouponDAL.h"
#include "net/GoldBeanIntegralDAL.h"
#include "net/OilDAL.h"
#include "net/OrderDAL.h"
#include "order/MyCouponVC.h"
#include "ui/navigation/NavigationController.h"
#include "ui/views/Button.h"
#include "ui/views/Colors.h"
#include "ui/views/ImageView.h"
#include "ui/views/Label.h"
#include "ui/views/Responder.h"
#include "ui/views/TapGestureRecognizer.h"
#include "ui/views/TextField.h"


namespace {

// The time sheet's type: date and time, text "yyyy-MM-dd HH:mm".
constexpr int kDateAndTimeSheet = 2;
// Time text of a refuel-now order, stamped when OK is tapped.
const QString kOrderTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm");

// An outlet that is gone reads as a null text, so the checks see it as empty.
QString textOf(const QPointer<ui::TextField>& field) { return field ? field->text() : QString(); }

// Two decimals plus the unit: 7.5 becomes "7.50 元/升".
QString perLitre(float price) { return QString::asprintf("%.2f", static_cast<double>(price)) + QStringLiteral(" 元/升"); }

// Six decimals of the widened float: 31.2f is 31.2000007…, which gives "31.200001".
QString coordinate(float value) { return QString::asprintf("%f", static_cast<double>(value)); }

}  // namespace

AddOilVC2::AddOilVC2() = default;

AddOilVC2::~AddOilVC2() {
  // Kept by the form between its showings; a sheet on screen goes with the view.
  if (timeV_ && !timeV_->parent()) delete timeV_.data();
}

// The order matters: initData sets _user_code and chooseDate_, and loadPrice and the sale check
// read both.
void AddOilVC2::viewDidLoad() {
  TableViewController::viewDidLoad();
  initView();
  initData();
  loadPrice();
}

void AddOilVC2::initView() {
  for (const auto& field : {txtTime, txtAddress, txtAllCoupon})
    if (field) field->setDelegate(this);
  if (btnOK) {
    btnOK->setCornerRadius(3.0);
    btnOK->setClipsToBounds(true);
  }
  // A refuel-now order has no time to pick. The field shows a fixed text and is disabled, and that
  // non-empty text passes the time check in btnOK_Click.
  if (type == OrderType::Now && txtTime) {
    txtTime->setText(QStringLiteral("立即加油"));
    txtTime->setTextColor(ui::Colors::accent());
    txtTime->setEnabled(false);
  }
  // The gold-bean and coupon discounts wait for the price.
  if (btn1) btn1->setEnabled(false);
  if (btn2) btn2->setEnabled(false);
  if (imgTejia) imgTejia->setHidden(true);
  new ui::TapGestureRecognizer(view(), [this] { viewTapped(); });
}

// A _lat or _lng of 0 means no place yet, and btnOK_Click refuses it. chooseDate_ starts at now,
// which is the moment the sale check uses until a time is confirmed.
void AddOilVC2::initData() {
  selectCoupon_ = false;
  _lat = 0;
  _lng = 0;
  _discount_type = DiscountType::None;
  _card_code = QStringLiteral("");
  _user_code = Session::userInfoValue(QStringLiteral("user_code"));
  chooseDate_ = QDateTime::currentDateTime();
}

void AddOilVC2::viewTapped() { ui::Responder::endEditing(view()); }

// False without a navigation controller, or while another screen is on top of the form.
bool AddOilVC2::isTopScreen() const {
  ui::NavigationController* nav = navigationController();
  return nav && nav->topViewController() == this;
}

// --- Price and coupons ----------------------------------------------------------

void AddOilVC2::loadPrice() {
  // Latest only: a time confirmed while a price load runs drops the older answer.
  ServerRequest(this, OilDAL::kGetOilPrice(_user_code))
      .onSuccess([this](const ResultOilPriceModel& result) { getOilPriceFinished(result); })
      .replacing(priceRequest_)
      .send();
}

// A missing return_data falls back to a default OilPriceModel, so the sale check and the prices
// read its defaults.
void AddOilVC2::getOilPriceFinished(const ResultOilPriceModel& result) {
  const OilPriceModel price = result.return_data ? *result.return_data : OilPriceModel();
  // During a sale no discount applies: gold beans and coupon are disabled, the coupon row is
  // hidden, "none" is shown as chosen, and no coupon check is made.
  if (price.isOnSaleAt(chooseDate_)) {
    if (lblNowPrice) lblNowPrice->setText(perLitre(price.sale_price));
    if (imgTejia) imgTejia->setHidden(false);
    if (btn1) btn1->setEnabled(false);
    if (btn2) btn2->setEnabled(false);
    selectCoupon_ = false;
    _discount_type = DiscountType::None;
    changeBtnImg(btn3, QStringLiteral("bsy_sel"));
    MyUtil::showHud(view(), QStringLiteral("特价进行中，其他优惠方式不可使用"));
    return;
  }
  if (lblNowPrice) lblNowPrice->setText(perLitre(price.now_price));
  if (imgTejia) imgTejia->setHidden(true);
  if (btn1) btn1->setEnabled(true);
  if (btn2) btn2->setEnabled(true);
  // Only outside a sale are the coupons looked up.
  getMyCoupon();
}

void AddOilVC2::getMyCoupon() {
  // Only this request's answer counts: the coupon picker and the coupon list
  // answer under the same name.
  ServerRequest(this, CouponDAL::kQueryMyUsefulCoupon(_user_code))
      .onSuccess([this](const ResultArrayModel& result) { queryMyCouponFinished(result); })
      .replacing(couponRequest_)
      .send();
}

void AddOilVC2::queryMyCouponFinished(const ResultArrayModel& result) {
  // With no list or an empty one, the chosen discount stays as it was.
  if (!result.return_data || result.return_data->isEmpty()) return;
  selectCoupon_ = true;
  _discount_type = DiscountType::Coupon;
  changeBtnImg(btn2, QStringLiteral("yhq_sel"));
  // Opened only over the form itself: never a second picker over one the
  // customer opened meanwhile, nor over another screen he went to.
  if (isTopScreen()) chooseMyCoupon();
}

// --- Discount buttons -----------------------------------------------------------

void AddOilVC2::changeBtnImg(ui::Button* button, const QString& imgName) {
  // Resets all three discount buttons to their plain images, then marks the chosen one. reloadData
  // reapplies heightForRowAtIndexPath, so selectCoupon_ must already be set when this runs for the
  // coupon row to show or hide.
  if (btn1) btn1->setImage(ui::Image::named(QStringLiteral("jd")));
  if (btn2) btn2->setImage(ui::Image::named(QStringLiteral("yhq")));
  if (btn3) btn3->setImage(ui::Image::named(QStringLiteral("bsy")));
  if (button) button->setImage(ui::Image::named(imgName));
  tableView()->reloadData();
}

void AddOilVC2::btn1_Click() {
  selectCoupon_ = false;
  _discount_type = DiscountType::GoldBeans;
  changeBtnImg(btn1, QStringLiteral("jd_sel"));
  getGoldBean();
}

// The coupon row shows, but a card must still be picked, or btnOK_Click refuses with "请选择优惠券".
void AddOilVC2::btn2_Click() {
  selectCoupon_ = true;
  _discount_type = DiscountType::Coupon;
  changeBtnImg(btn2, QStringLiteral("yhq_sel"));
}

void AddOilVC2::btn3_Click() {
  selectCoupon_ = false;
  _discount_type = DiscountType::None;
  changeBtnImg(btn3, QStringLiteral("bsy_sel"));
}

void AddOilVC2::getGoldBean() {
  ServerRequest(this, GoldBeanIntegralDAL::kGetBeanIntegral(_user_code))
      .onSuccess([this](const ResultModel& result) { getBeanIntegralFinished(result); })
      .replacing(beanRequest_)
      .send();
}

void AddOilVC2::getBeanIntegralFinished(const ResultModel& result) {
  // The first comma field is the balance: "120,5" shows 120. A text without a comma shows whole,
  // and an empty one shows nothing after the colon.
  const QString beans = result.return_info.split(QLatin1Char(',')).value(0);
  MyUtil::showHud(view(), QStringLiteral("可用金豆：%1").arg(beans));
}

qreal AddOilVC2::heightForRowAtIndexPath(ui::TableView*, const ui::IndexPath& indexPath) {
  // The coupon row collapses to height 0 unless the coupon discount is on; every other row is
  // kRowHeight.
  if (indexPath.section == kCouponSection && indexPath.row == kCouponRow && !selectCoupon_) return 0.0;
  return kRowHeight;
}

qreal AddOilVC2::heightForHeaderInSection(ui::TableView*, int) { return kSectionGap; }

qreal AddOilVC2::heightForFooterInSection(ui::TableView*, int) { return kSectionGap; }

// --- Pickers --------------------------------------------------------------------

bool AddOilVC2::textFieldShouldBeginEditing(ui::TextField* field) {
  // Returning false for the picker fields keeps them from editing, and the picker fills them
  // instead. A null field or any other field edits as usual.
  if (!field) return true;
  if (field == txtTime) {
    chooseTime();
    return false;
  }
  if (field == txtAddress) {
    chooseMapPlace();
    return false;
  }
  if (field == txtAllCoupon) {
    chooseMyCoupon();
    return false;
  }
  return true;
}

void AddOilVC2::chooseTime() {
  // The sheet is made once with view() as its parent. Later showings add the kept sheet back into
  // the view.
  if (!timeV_) {
    timeV_ = new TXTimeChoose(view()->bounds(), kDateAndTimeSheet, view());
    timeV_->setDelegate(this);
  } else {
    view()->addSubview(timeV_);
  }
  timeV_->raise();
  timeV_->show();
  const QString now = textOf(txtTime);
  if (!now.isEmpty()) timeV_->setNowTime(now);
  if (txtRemark) txtRemark->resignFirstResponder();
}

void AddOilVC2::changeTime(const QDateTime&) {}

// A confirmed time reloads the price, because the sale check reads chooseDate_. The field uses the
// sheet's text for the date, or the kDateAndTimeSheet format in local time when the sheet is gone.
void AddOilVC2::determine(const QDateTime& date) {
  chooseDate_ = date;
  if (txtTime)
    txtTime->setText(timeV_ ? timeV_->stringFromDate(date)
                            : date.toLocalTime().toString(TXTimeChoose::formatForType(kDateAndTimeSheet)));
  loadPrice();
}

void AddOilVC2::chooseMapPlace() {
  storyboards::push(navigationController(), storyboards::kGlobalSearchMapVC,
                                       [this](GlobalSearchMapVC* vc) {
                                         vc->strTitle = QStringLiteral("选择加油地址");
                                         vc->setDelegate(this);
                                       });
}

void AddOilVC2::btnAllAddress_Click() {
  storyboards::push(navigationController(), storyboards::kGlobalAddressVC,
                                     [this](GlobalAddressVC* vc) {
                                       vc->strTitle = QStringLiteral("常用加油地址");
                                       vc->showDetail = false;
                                       vc->setDelegate(this);
                                     });
}

void AddOilVC2::chooseMyCoupon() {
  storyboards::push(navigationController(), storyboards::kMyCouponVC,
                                [this](MyCouponVC* vc) {
                                  vc->strTitle = QStringLiteral("我的优惠券");
                                  vc->setDelegate(this);
                                  vc->showDetail = true;
                                });
}

// alertFav_ remembers this alert, so clickedButtonAtIndex saves only on an answer to it.
void AddOilVC2::getLocation(const QString& address, float lat, float lng) {
  if (txtAddress) txtAddress->setText(address);
  _lat = lat;
  _lng = lng;
  auto* alert = new ui::AlertView(QStringLiteral("收藏该地址吗"), address, this, QStringLiteral("取消"),
                                  {QStringLiteral("收藏")});
  alertFav_ = alert;
  alert->show();
}

// No save offer here: the place comes from the common addresses.
void AddOilVC2::selectAddress(const QString& addr, float lat, float lng) {
  if (txtAddress) txtAddress->setText(addr);
  _lat = lat;
  _lng = lng;
}

void AddOilVC2::selectCoupon(const QString& title, const QString& card_code) {
  if (txtAllCoupon) txtAllCoupon->setText(title);
  _card_code = card_code;
}

// Only button index 1 of the save alert saves; other alerts and buttons do nothing.
void AddOilVC2::clickedButtonAtIndex(ui::AlertView* alert, int index) {
  if (!alert || alert != alertFav_ || index != 1) return;
  addNewAddress();
}

// Saves the text now in the address field with the held coordinates. onFinished handles both
// outcomes, so no separate refusal toast appears.
void AddOilVC2::addNewAddress() {
  const QString addr = textOf(txtAddress);
  ServerRequest(this, AddressDAL::kAddNewAddress({.user_code = _user_code,
                                                  .place = {.latitude = coordinate(_lat), .longitude = coordinate(_lng)},
                                                  .addr = addr,
                                                  .remark = QStringLiteral("")}))
      .overlay(view(), QStringLiteral("常用地址保存中，请稍候"))
      .onFinished([this](const ResultModel& result) { addNewAddressFinished(result); })
      .replacing(addressRequest_)
      .send();
}

void AddOilVC2::addNewAddressFinished(const ResultModel& result) {
  MyUtil::showHud(view(), result.return_code != 0 ? QStringLiteral("新增常用地址成功") : result.return_info);
}

// --- The order ------------------------------------------------------------------

void AddOilVC2::btnOK_Click() {
  // The checks run in order and only the first failure is toasted: no time; no place (empty text
  // or a 0 coordinate); coupon without a card; a booked time already past.
  const QString time = textOf(txtTime);
  const QString address = textOf(txtAddress);
  const QString remark = textOf(txtRemark);
  const struct {
    bool failed;
    const char* toast;
  } checks[] = {
      {NSStringQel::isNullOrEmpty(time), "请选择加油时间"},
      {NSStringQel::isNullOrEmpty(address) || _lat == 0 || _lng == 0, "请选择加油地址"},
      {_discount_type == DiscountType::Coupon && NSStringQel::isNullOrEmpty(_card_code), "请选择优惠券"},
      {type == OrderType::Booked &&
           TimeStamps::getTimeStamp(chooseDate_).toLongLong() < TimeStamps::getNowTimeStamp().toLongLong(),
       "下单时间不能小于当前时间"},
  };
  for (const auto& check : checks) {
    if (check.failed) {
      MyUtil::showHud(view(), QString::fromUtf8(check.toast));
      return;
    }
  }
  // A refuel-now order sends the current time instead of the field's fixed text. The card code
  // goes only with the coupon discount, so a card picked and then dropped is not sent.
  const bool now = type == OrderType::Now;
  OrderEntries entries{
      type,
      now ? QDateTime::currentDateTime().toString(kOrderTimeFormat) : time,
      address,
      coordinate(_lat),
      coordinate(_lng),
      _user_code,
      remark.isNull() ? QStringLiteral("") : remark,
      _discount_type,
      _discount_type == DiscountType::Coupon ? _card_code : QStringLiteral(""),
  };
  preOrder(entries);
}

// Example: a booked order fails and the customer taps OK with nothing changed, so the old code
// goes out again. After changing the remark, a fresh random code is used.
void AddOilVC2::preOrder(const OrderEntries& entries) {
  // A refuel-now order carries the moment of the tap, which moves between two
  // tries; every other entry must match the unanswered order for a repeat.
  auto same = [](OrderEntries a, OrderEntries b) {
    // Both sides are copies, so blanking the time leaves the stored entries intact.
    if (a.type == OrderType::Now) a.time = b.time = QString();
    return a == b;
  };
  const QString code = unanswered_ && same(unanswered_->entries, entries) ? unanswered_->code : TimeStamps::getRandoms();
  // sending_ holds the entries and code until an answer clears them or a failure makes them
  // unanswered_.
  sending_ = SentOrder{entries, code};
  lastOrderCode_ = code;
  ServerRequest(this, OrderDAL::kPreOrder({.order_code = code,
                                           .type = wireText(entries.type),
                                           .time = entries.time,
                                           .addr = entries.addr,
                                           .place = {.latitude = entries.lat, .longitude = entries.lng},
                                           .user_code = entries.user_code,
                                           .remark = entries.remark,
                                           .discount_type = wireText(entries.discount_type),
                                           .card_code = entries.card_code}))
      .overlay(view(), QStringLiteral("下单中，请稍候"))
      .onFinished([this](const ResultModel& result) { preOrderFinished(result); })
      .onFailed([this] { preOrderFailed(); })
      .replacing(orderRequest_)
      .send();
}

void AddOilVC2::preOrderFinished(const ResultModel& result) {
  // Answered: a next order gets a new code.
  sending_.reset();
  unanswered_.reset();
  if (result.return_code != 0) {
    // Shown 0.4 s later over the screen beneath, like every success that closes its screen.
    MyUtil::showDelayAlert(
        new ui::AlertView(QStringLiteral("提示"), QStringLiteral("下单成功"), nullptr, QString(), {QStringLiteral("确定")}));
    // Returns to the screen beneath this form. When the form is first in the stack or not in it at
    // all, nothing is popped.
    if (ui::NavigationController* nav = navigationController()) {
      const QList<ui::ViewController*> stack = nav->viewControllers();
      const qsizetype at = stack.indexOf(this);
      if (at > 0) nav->popToViewController(stack.at(at - 1), true);
    }
    return;
  }
  MyUtil::showHud(view(), result.return_info);
}

// Only a failure makes the order in flight the one to repeat. The next preOrder with equal entries
// reuses its code.
void AddOilVC2::preOrderFailed() {
  // No answer: the server may have stored the order, so the same entries go
  // again under the same code.
  unanswered_ = sending_;
  sending_.reset();
}
