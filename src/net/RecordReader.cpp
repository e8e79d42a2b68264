#include "net/RecordReader.h"

#include "model/JsonValue.h"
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

void RecordReader::fill(OrderModel& r, const QJsonObject& json) {
  r.cash_total = JsonValue::doubleValue(json, QLatin1StringView("cash_total"));
  r.remark = JsonValue::string(json, QLatin1StringView("remark"));
  r.state = JsonValue::integer(json, QLatin1StringView("state"));
  r.bean_total = JsonValue::doubleValue(json, QLatin1StringView("bean_total"));
  r.addr = JsonValue::string(json, QLatin1StringView("addr"));
  r.order_time = JsonValue::string(json, QLatin1StringView("order_time"));
  r.longitude = JsonValue::string(json, QLatin1StringView("longitude"));
  r.latitude = JsonValue::string(json, QLatin1StringView("latitude"));
  r.card_total = JsonValue::doubleValue(json, QLatin1StringView("card_total"));
  r.order_total = JsonValue::doubleValue(json, QLatin1StringView("order_total"));
  r.code = JsonValue::string(json, QLatin1StringView("code"));
  r.oil_liter = JsonValue::doubleValue(json, QLatin1StringView("oil_liter"));
  r.oil_price = JsonValue::doubleValue(json, QLatin1StringView("oil_price"));
  r.driver_code = JsonValue::string(json, QLatin1StringView("driver_code"));
  r.driver_name = JsonValue::string(json, QLatin1StringView("driver_name"));
  r.car_num = JsonValue::string(json, QLatin1StringView("car_num"));
  r.driver_phone = JsonValue::string(json, QLatin1StringView("driver_phone"));
  r.taking_time = JsonValue::string(json, QLatin1StringView("taking_time"));
  r.oil_time = JsonValue::string(json, QLatin1StringView("oil_time"));
  r.trade_type = JsonValue::string(json, QLatin1StringView("trade_type"));
  r.default_name = JsonValue::string(json, QLatin1StringView("default_name"));
  r.default_phone = JsonValue::string(json, QLatin1StringView("default_phone"));
  r.pay_time = JsonValue::string(json, QLatin1StringView("pay_time"));
  r.order_type = JsonValue::integer(json, QLatin1StringView("order_type"));
  r.discount_type = JsonValue::integer(json, QLatin1StringView("discount_type"));
  r.close_identity = JsonValue::integer(json, QLatin1StringView("close_identity"));
  r.close_time = JsonValue::string(json, QLatin1StringView("close_time"));
}

void RecordReader::fill(OilPriceModel& r, const QJsonObject& json) {
  r.sale_price = JsonValue::floatValue(json, QLatin1StringView("sale_price"));
  r.market_price = JsonValue::floatValue(json, QLatin1StringView("market_price"));
  r.create_time = JsonValue::string(json, QLatin1StringView("create_time"));
  r.now_price = JsonValue::floatValue(json, QLatin1StringView("now_price"));
  r.code = JsonValue::string(json, QLatin1StringView("code"));
  r.sale_start_date = JsonValue::string(json, QLatin1StringView("sale_start_date"));
  r.sale_end_date = JsonValue::string(json, QLatin1StringView("sale_end_date"));
  r.free_turntables = JsonValue::integer(json, QLatin1StringView("free_turntables"));
}

void RecordReader::fill(CouponModel& r, const QJsonObject& json) {
  r.create_time = JsonValue::string(json, QLatin1StringView("create_time"));
  r.begin_time = JsonValue::string(json, QLatin1StringView("begin_time"));
  r.end_time = JsonValue::string(json, QLatin1StringView("end_time"));
  r.title = JsonValue::string(json, QLatin1StringView("title"));
  r.code = JsonValue::string(json, QLatin1StringView("code"));
  r.logo_url = ServerConfig::imageUrlPrefix() + JsonValue::string(json, QLatin1StringView("logo_url"));
}

void RecordReader::fill(AddressModel& r, const QJsonObject& json) {
  r.create_time = JsonValue::string(json, QLatin1StringView("create_time"));
  r.user_code = JsonValue::string(json, QLatin1StringView("user_code"));
  r.latitude = JsonValue::floatValue(json, QLatin1StringView("latitude"));
  r.longitude = JsonValue::floatValue(json, QLatin1StringView("longitude"));
  r.remark = JsonValue::string(json, QLatin1StringView("remark"));
  r.addressId = JsonValue::integer(json, QLatin1StringView("id"));
  r.addr = JsonValue::string(json, QLatin1StringView("addr"));
  r.isdel = JsonValue::integer(json, QLatin1StringView("isdel"));
}

void RecordReader::fill(UserModel& r, const QJsonObject& json, QLatin1StringView beanKey) {
  r.balance = JsonValue::integer(json, QLatin1StringView("balance"));
  r.cover = JsonValue::string(json, QLatin1StringView("cover"));
  r.phone = JsonValue::string(json, QLatin1StringView("phone"));
  r.pwd = JsonValue::string(json, QLatin1StringView("pwd"));
  r.bean = JsonValue::integer(json, beanKey);
  r.person_name = JsonValue::string(json, QLatin1StringView("person_name"));
  r.login_name = JsonValue::string(json, QLatin1StringView("login_name"));
  r.user_code = JsonValue::string(json, QLatin1StringView("code"));
  r.integral = JsonValue::integer(json, QLatin1StringView("integral"));
  r.rank = JsonValue::integer(json, QLatin1StringView("rank"));
}

void RecordReader::fill(GoldBeanModel& r, const QJsonObject& json) {
  r.main_code = JsonValue::string(json, QLatin1StringView("main_code"));
  r.create_time = JsonValue::string(json, QLatin1StringView("create_time"));
  r.bead_id = JsonValue::integer(json, QLatin1StringView("bead_id"));
  r.source = JsonValue::string(json, QLatin1StringView("source"));
  r.source_id = JsonValue::integer(json, QLatin1StringView("source_id"));
  r.bean = JsonValue::integer(json, QLatin1StringView("bean"));
}

void RecordReader::fill(IntegralModel& r, const QJsonObject& json) {
  r.main_code = JsonValue::string(json, QLatin1StringView("main_code"));
  r.create_time = JsonValue::string(json, QLatin1StringView("create_time"));
  r.integral_id = JsonValue::integer(json, QLatin1StringView("integral_id"));
  r.source = JsonValue::string(json, QLatin1StringView("source"));
  r.source_id = JsonValue::integer(json, QLatin1StringView("source_id"));
  r.integral = JsonValue::integer(json, QLatin1StringView("integral"));
}

void RecordReader::fill(ExchangeBeanModel& r, const QJsonObject& json) {
  r.create_time = JsonValue::string(json, QLatin1StringView("create_time"));
  r.integral = JsonValue::integer(json, QLatin1StringView("integral"));
  r.bean = JsonValue::integer(json, QLatin1StringView("bean"));
}

void RecordReader::fill(SignInModel& r, const QJsonObject& json) {
  r.main_code = JsonValue::string(json, QLatin1StringView("main_code"));
  r.create_time = JsonValue::string(json, QLatin1StringView("create_time"));
  r.integral = JsonValue::integer(json, QLatin1StringView("integral"));
}

void RecordReader::fill(CommentsModel& r, const QJsonObject& json, bool publicRating) {
  r.notes = JsonValue::string(json, QLatin1StringView("notes"));
  r.create_time = JsonValue::string(json, QLatin1StringView("create_time"));
  r.global_service = JsonValue::floatValue(json, QLatin1StringView("global_service"));
  r.oils_service = JsonValue::floatValue(json, QLatin1StringView("oils_service"));
  r.send_service = JsonValue::floatValue(json, QLatin1StringView("send_service"));
  r.pic_name1 = JsonValue::string(json, QLatin1StringView("pic_name1"));
  r.pic_name2 = JsonValue::string(json, QLatin1StringView("pic_name2"));
  r.pic_name3 = JsonValue::string(json, QLatin1StringView("pic_name3"));
  if (!publicRating) return;
  r.cover = ServerConfig::imageUrlPrefix() + JsonValue::string(json, QLatin1StringView("cover"));
  r.person_name = JsonValue::string(json, QLatin1StringView("person_name"));
}

void RecordReader::fill(SliderImgModel& r, const QJsonObject& json) {
  r.jump_way = JsonValue::integer(json, QLatin1StringView("jump_way"));
  r.title = JsonValue::string(json, QLatin1StringView("title"));
  r.url = JsonValue::string(json, QLatin1StringView("url"));
  r.cover = JsonValue::string(json, QLatin1StringView("cover"));
  r.create_time = JsonValue::string(json, QLatin1StringView("create_time"));
}

void RecordReader::fill(TopNewsModel& r, const QJsonObject& json) {
  r.code = JsonValue::string(json, QLatin1StringView("code"));
  r.create_time = JsonValue::string(json, QLatin1StringView("create_time"));
  r.title = JsonValue::string(json, QLatin1StringView("title"));
  r.is_top = JsonValue::integer(json, QLatin1StringView("is_top"));
}
