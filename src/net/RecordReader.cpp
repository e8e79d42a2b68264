/*
 * Maps JSON reply objects onto data records. Each record type has one field table pairing JSON
 * keys with members, built once on first use as a function-local static. Each public fill overload
 * picks its table and runs it. Two overloads choose between tables (login or registration
 * customer, order or public rating). The overloads whose tables mark image fields pass the server
 * image prefix, read again at each call, so a changed base URL applies to later fills.
 */
#include "net/RecordReader.h"

#include "net/FieldTable.h"
#include "net/ServerConfig.h"
#include "model/OrderModel.h"
#include "model/OilPriceModel.h"
#include "model/CouponModel.h"
#include "model/AddressModel.h"
#include "model/UserModel.h"
#include "model/GoldBeanModel.h"
#include "model/IntegralModel.h"
#include "model/ExchangeBeanModel.h"
#include "model/SignInModel.h"
#include "model/CommentsModel.h"
#include "model/SliderImgModel.h"
#include "model/TopNewsModel.h"

namespace {

// Field tables in the order the fields have always been filled.

const FieldTable<OrderModel>& orderFields() {
  // Order list records: none of the entries is marked as an image, so orders fill without the
  // image prefix.
  static const FieldTable<OrderModel> table{
      {QLatin1StringView("cash_total"), &OrderModel::cash_total},
      {QLatin1StringView("remark"), &OrderModel::remark},
      {QLatin1StringView("state"), &OrderModel::state},
      {QLatin1StringView("bean_total"), &OrderModel::bean_total},
      {QLatin1StringView("addr"), &OrderModel::addr},
      {QLatin1StringView("order_time"), &OrderModel::order_time},
      {QLatin1StringView("longitude"), &OrderModel::longitude},
      {QLatin1StringView("latitude"), &OrderModel::latitude},
      {QLatin1StringView("card_total"), &OrderModel::card_total},
      {QLatin1StringView("order_total"), &OrderModel::order_total},
      {QLatin1StringView("code"), &OrderModel::code},
      {QLatin1StringView("oil_liter"), &OrderModel::oil_liter},
      {QLatin1StringView("oil_price"), &OrderModel::oil_price},
      {QLatin1StringView("driver_code"), &OrderModel::driver_code},
      {QLatin1StringView("driver_name"), &OrderModel::driver_name},
      {QLatin1StringView("car_num"), &OrderModel::car_num},
      {QLatin1StringView("driver_phone"), &OrderModel::driver_phone},
      {QLatin1StringView("taking_time"), &OrderModel::taking_time},
      {QLatin1StringView("oil_time"), &OrderModel::oil_time},
      {QLatin1StringView("trade_type"), &OrderModel::trade_type},
      {QLatin1StringView("default_name"), &OrderModel::default_name},
      {QLatin1StringView("default_phone"), &OrderModel::default_phone},
      {QLatin1StringView("pay_time"), &OrderModel::pay_time},
      {QLatin1StringView("order_type"), &OrderModel::order_type},
      {QLatin1StringView("discount_type"), &OrderModel::discount_type},
      {QLatin1StringView("close_identity"), &OrderModel::close_identity},
      {QLatin1StringView("close_time"), &OrderModel::close_time},
  };
  return table;
}

const FieldTable<OilPriceModel>& oilPriceFields() {
  // Fuel price record of the GetOilPrice reply; it has no image fields, so its fill runs without a
  // prefix.
  static const FieldTable<OilPriceModel> table{
      {QLatin1StringView("sale_price"), &OilPriceModel::sale_price},
      {QLatin1StringView("market_price"), &OilPriceModel::market_price},
      {QLatin1StringView("create_time"), &OilPriceModel::create_time},
      {QLatin1StringView("now_price"), &OilPriceModel::now_price},
      {QLatin1StringView("code"), &OilPriceModel::code},
      {QLatin1StringView("sale_start_date"), &OilPriceModel::sale_start_date},
      {QLatin1StringView("sale_end_date"), &OilPriceModel::sale_end_date},
      {QLatin1StringView("free_turntables"), &OilPriceModel::free_turntables},
  };
  return table;
}

const FieldTable<CouponModel>& couponFields() {
  // The trailing true marks logo_url as an image field: with a base URL of "base/", a logo_url of
  // "a.png" is read as "base/img_small/a.png". This is why the coupon overload passes
  // imageUrlPrefix.
  static const FieldTable<CouponModel> table{
      {QLatin1StringView("create_time"), &CouponModel::create_time},
      {QLatin1StringView("begin_time"), &CouponModel::begin_time},
      {QLatin1StringView("end_time"), &CouponModel::end_time},
      {QLatin1StringView("title"), &CouponModel::title},
      {QLatin1StringView("code"), &CouponModel::code},
      {QLatin1StringView("logo_url"), &CouponModel::logo_url, true},
  };
  return table;
}

const FieldTable<AddressModel>& addressFields() {
  // The reply key "id" fills AddressModel::addressId; it is the only entry here whose member name
  // differs from its key.
  static const FieldTable<AddressModel> table{
      {QLatin1StringView("create_time"), &AddressModel::create_time},
      {QLatin1StringView("user_code"), &AddressModel::user_code},
      {QLatin1StringView("latitude"), &AddressModel::latitude},
      {QLatin1StringView("longitude"), &AddressModel::longitude},
      {QLatin1StringView("remark"), &AddressModel::remark},
      {QLatin1StringView("id"), &AddressModel::addressId},
      {QLatin1StringView("addr"), &AddressModel::addr},
      {QLatin1StringView("isdel"), &AddressModel::isdel},
  };
  return table;
}

// The customer record of the login and registration replies, which name the
// bean balance differently.
FieldTable<UserModel> userFields(QLatin1StringView beanKey) {
  // Built by value on each call, and each of the two callers below builds it once into its own
  // static. Both tables share every entry except the bean key, and "code" fills
  // UserModel::user_code.
  return FieldTable<UserModel>{
      {QLatin1StringView("balance"), &UserModel::balance},
      {QLatin1StringView("cover"), &UserModel::cover},
      {QLatin1StringView("phone"), &UserModel::phone},
      {QLatin1StringView("pwd"), &UserModel::pwd},
      {beanKey, &UserModel::bean},
      {QLatin1StringView("person_name"), &UserModel::person_name},
      {QLatin1StringView("login_name"), &UserModel::login_name},
      {QLatin1StringView("code"), &UserModel::user_code},
      {QLatin1StringView("integral"), &UserModel::integral},
      {QLatin1StringView("rank"), &UserModel::rank},
  };
}

const FieldTable<UserModel>& loginUserFields() {
  // A login reply names the bean balance "bean"; a "gold_bean" key in it is not read.
  static const FieldTable<UserModel> table = userFields(QLatin1StringView("bean"));
  return table;
}

const FieldTable<UserModel>& registeredUserFields() {
  // A registration reply names it "gold_bean"; here a "bean" key is not read.
  static const FieldTable<UserModel> table = userFields(QLatin1StringView("gold_bean"));
  return table;
}

const FieldTable<GoldBeanModel>& goldBeanFields() {
  static const FieldTable<GoldBeanModel> table{
      {QLatin1StringView("main_code"), &GoldBeanModel::main_code},
      {QLatin1StringView("create_time"), &GoldBeanModel::create_time},
      {QLatin1StringView("bead_id"), &GoldBeanModel::bead_id},
      {QLatin1StringView("source"), &GoldBeanModel::source},
      {QLatin1StringView("source_id"), &GoldBeanModel::source_id},
      {QLatin1StringView("bean"), &GoldBeanModel::bean},
  };
  return table;
}

const FieldTable<IntegralModel>& integralFields() {
  // Shaped like the gold-bean table, with integral_id and integral in place of the bean fields;
  // all values are plain.
  static const FieldTable<IntegralModel> table{
      {QLatin1StringView("main_code"), &IntegralModel::main_code},
      {QLatin1StringView("create_time"), &IntegralModel::create_time},
      {QLatin1StringView("integral_id"), &IntegralModel::integral_id},
      {QLatin1StringView("source"), &IntegralModel::source},
      {QLatin1StringView("source_id"), &IntegralModel::source_id},
      {QLatin1StringView("integral"), &IntegralModel::integral},
  };
  return table;
}

const FieldTable<ExchangeBeanModel>& exchangeBeanFields() {
  static const FieldTable<ExchangeBeanModel> table{
      {QLatin1StringView("create_time"), &ExchangeBeanModel::create_time},
      {QLatin1StringView("integral"), &ExchangeBeanModel::integral},
      {QLatin1StringView("bean"), &ExchangeBeanModel::bean},
  };
  return table;
}

const FieldTable<SignInModel>& signInFields() {
  static const FieldTable<SignInModel> table{
      {QLatin1StringView("main_code"), &SignInModel::main_code},
      {QLatin1StringView("create_time"), &SignInModel::create_time},
      {QLatin1StringView("integral"), &SignInModel::integral},
  };
  return table;
}

const FieldTable<CommentsModel>& orderRatingFields() {
  // Rating of one order: the notes, three service fields and three picture names. All are plain
  // values, so the picture names get no image prefix.
  static const FieldTable<CommentsModel> table{
      {QLatin1StringView("notes"), &CommentsModel::notes},
      {QLatin1StringView("create_time"), &CommentsModel::create_time},
      {QLatin1StringView("global_service"), &CommentsModel::global_service},
      {QLatin1StringView("oils_service"), &CommentsModel::oils_service},
      {QLatin1StringView("send_service"), &CommentsModel::send_service},
      {QLatin1StringView("pic_name1"), &CommentsModel::pic_name1},
      {QLatin1StringView("pic_name2"), &CommentsModel::pic_name2},
      {QLatin1StringView("pic_name3"), &CommentsModel::pic_name3},
  };
  return table;
}

const FieldTable<CommentsModel>& publicRatingFields() {
  // The public feed's table is the order-rating entries followed by the rater's cover, marked as
  // an image, and name. Because it is built from orderRatingFields on first use, a change to that
  // table reaches both.
  static const FieldTable<CommentsModel> table{
      orderRatingFields(),
      {{QLatin1StringView("cover"), &CommentsModel::cover, true},
       {QLatin1StringView("person_name"), &CommentsModel::person_name}},
  };
  return table;
}

const FieldTable<SliderImgModel>& sliderImgFields() {
  // "cover" and "url" carry no image mark and the slider overload passes no prefix, so neither
  // gets the image prefix.
  static const FieldTable<SliderImgModel> table{
      {QLatin1StringView("jump_way"), &SliderImgModel::jump_way},
      {QLatin1StringView("title"), &SliderImgModel::title},
      {QLatin1StringView("url"), &SliderImgModel::url},
      {QLatin1StringView("cover"), &SliderImgModel::cover},
      {QLatin1StringView("create_time"), &SliderImgModel::create_time},
  };
  return table;
}

const FieldTable<TopNewsModel>& topNewsFields() {
  static const FieldTable<TopNewsModel> table{
      {QLatin1StringView("code"), &TopNewsModel::code},
      {QLatin1StringView("create_time"), &TopNewsModel::create_time},
      {QLatin1StringView("title"), &TopNewsModel::title},
      {QLatin1StringView("is_top"), &TopNewsModel::is_top},
  };
  return table;
}

}  // namespace

// Each overload below only forwards to its table. ReplyParser's list and single call fill only for
// elements that are JSON objects.
void RecordReader::fill(OrderModel& record, const http::JsonTree::Value& json) { orderFields().fill(record, json); }

void RecordReader::fill(OilPriceModel& record, const http::JsonTree::Value& json) { oilPriceFields().fill(record, json); }

void RecordReader::fill(CouponModel& record, const http::JsonTree::Value& json) {
  // imageUrlPrefix locks and reads the base URL once per call, so every image field of one coupon
  // gets the same prefix.
  couponFields().fill(record, json, ServerConfig::imageUrlPrefix());
}

void RecordReader::fill(AddressModel& record, const http::JsonTree::Value& json) { addressFields().fill(record, json); }

// Login picks the "bean" table, and Registration the "gold_bean" one.
void RecordReader::fill(UserModel& record, const http::JsonTree::Value& json, UserReply reply) {
  (reply == UserReply::Login ? loginUserFields() : registeredUserFields()).fill(record, json);
}

void RecordReader::fill(GoldBeanModel& record, const http::JsonTree::Value& json) { goldBeanFields().fill(record, json); }

void RecordReader::fill(IntegralModel& record, const http::JsonTree::Value& json) { integralFields().fill(record, json); }

void RecordReader::fill(ExchangeBeanModel& record, const http::JsonTree::Value& json) {
  exchangeBeanFields().fill(record, json);
}

void RecordReader::fill(SignInModel& record, const http::JsonTree::Value& json) { signInFields().fill(record, json); }

// The public form needs the image prefix for the rater's cover. The order form has no image field,
// so it is filled without one.
void RecordReader::fill(CommentsModel& record, const http::JsonTree::Value& json, bool publicRating) {
  if (publicRating)
    publicRatingFields().fill(record, json, ServerConfig::imageUrlPrefix());
  else
    orderRatingFields().fill(record, json);
}

void RecordReader::fill(SliderImgModel& record, const http::JsonTree::Value& json) { sliderImgFields().fill(record, json); }

void RecordReader::fill(TopNewsModel& record, const http::JsonTree::Value& json) { topNewsFields().fill(record, json); }
