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
  r.cash_total = JsonValue::doubleValue(json, QStringLiteral("cash_total"));
  r.remark = JsonValue::string(json, QStringLiteral("remark"));
  r.state = JsonValue::integer(json, QStringLiteral("state"));
  r.bean_total = JsonValue::doubleValue(json, QStringLiteral("bean_total"));
  r.addr = JsonValue::string(json, QStringLiteral("addr"));
  r.order_time = JsonValue::string(json, QStringLiteral("order_time"));
  r.longitude = JsonValue::string(json, QStringLiteral("longitude"));
  r.latitude = JsonValue::string(json, QStringLiteral("latitude"));
  r.card_total = JsonValue::doubleValue(json, QStringLiteral("card_total"));
  r.order_total = JsonValue::doubleValue(json, QStringLiteral("order_total"));
  r.code = JsonValue::string(json, QStringLiteral("code"));
  r.oil_liter = JsonValue::doubleValue(json, QStringLiteral("oil_liter"));
  r.oil_price = JsonValue::doubleValue(json, QStringLiteral("oil_price"));
  r.driver_code = JsonValue::string(json, QStringLiteral("driver_code"));
  r.driver_name = JsonValue::string(json, QStringLiteral("driver_name"));
  r.car_num = JsonValue::string(json, QStringLiteral("car_num"));
  r.driver_phone = JsonValue::string(json, QStringLiteral("driver_phone"));
  r.taking_time = JsonValue::string(json, QStringLiteral("taking_time"));
  r.oil_time = JsonValue::string(json, QStringLiteral("oil_time"));
  r.trade_type = JsonValue::string(json, QStringLiteral("trade_type"));
  r.default_name = JsonValue::string(json, QStringLiteral("default_name"));
  r.default_phone = JsonValue::string(json, QStringLiteral("default_phone"));
  r.pay_time = JsonValue::string(json, QStringLiteral("pay_time"));
  r.order_type = JsonValue::integer(json, QStringLiteral("order_type"));
  r.discount_type = JsonValue::integer(json, QStringLiteral("discount_type"));
  r.close_identity = JsonValue::integer(json, QStringLiteral("close_identity"));
  r.close_time = JsonValue::string(json, QStringLiteral("close_time"));
}

void RecordReader::fill(OilPriceModel& r, const QJsonObject& json) {
  r.sale_price = JsonValue::floatValue(json, QStringLiteral("sale_price"));
  r.market_price = JsonValue::floatValue(json, QStringLiteral("market_price"));
  r.create_time = JsonValue::string(json, QStringLiteral("create_time"));
  r.now_price = JsonValue::floatValue(json, QStringLiteral("now_price"));
  r.code = JsonValue::string(json, QStringLiteral("code"));
  r.sale_start_date = JsonValue::string(json, QStringLiteral("sale_start_date"));
  r.sale_end_date = JsonValue::string(json, QStringLiteral("sale_end_date"));
  r.free_turntables = JsonValue::integer(json, QStringLiteral("free_turntables"));
}

void RecordReader::fill(CouponModel& r, const QJsonObject& json) {
  r.create_time = JsonValue::string(json, QStringLiteral("create_time"));
  r.begin_time = JsonValue::string(json, QStringLiteral("begin_time"));
  r.end_time = JsonValue::string(json, QStringLiteral("end_time"));
  r.title = JsonValue::string(json, QStringLiteral("title"));
  r.code = JsonValue::string(json, QStringLiteral("code"));
  r.logo_url = ServerConfig::imageUrlPrefix() + JsonValue::string(json, QStringLiteral("logo_url"));
}

void RecordReader::fill(AddressModel& r, const QJsonObject& json) {
  r.create_time = JsonValue::string(json, QStringLiteral("create_time"));
  r.user_code = JsonValue::string(json, QStringLiteral("user_code"));
  r.latitude = JsonValue::floatValue(json, QStringLiteral("latitude"));
  r.longitude = JsonValue::floatValue(json, QStringLiteral("longitude"));
  r.remark = JsonValue::string(json, QStringLiteral("remark"));
  r.addressId = JsonValue::integer(json, QStringLiteral("id"));
  r.addr = JsonValue::string(json, QStringLiteral("addr"));
  r.isdel = JsonValue::integer(json, QStringLiteral("isdel"));
}

void RecordReader::fill(UserModel& r, const QJsonObject& json, const QString& beanKey) {
  r.balance = JsonValue::integer(json, QStringLiteral("balance"));
  r.cover = JsonValue::string(json, QStringLiteral("cover"));
  r.phone = JsonValue::string(json, QStringLiteral("phone"));
  r.pwd = JsonValue::string(json, QStringLiteral("pwd"));
  r.bean = JsonValue::integer(json, beanKey);
  r.person_name = JsonValue::string(json, QStringLiteral("person_name"));
  r.login_name = JsonValue::string(json, QStringLiteral("login_name"));
  r.user_code = JsonValue::string(json, QStringLiteral("code"));
  r.integral = JsonValue::integer(json, QStringLiteral("integral"));
  r.rank = JsonValue::integer(json, QStringLiteral("rank"));
}

void RecordReader::fill(GoldBeanModel& r, const QJsonObject& json) {
  r.main_code = JsonValue::string(json, QStringLiteral("main_code"));
  r.create_time = JsonValue::string(json, QStringLiteral("create_time"));
  r.bead_id = JsonValue::integer(json, QStringLiteral("bead_id"));
  r.source = JsonValue::string(json, QStringLiteral("source"));
  r.source_id = JsonValue::integer(json, QStringLiteral("source_id"));
  r.bean = JsonValue::integer(json, QStringLiteral("bean"));
}

void RecordReader::fill(IntegralModel& r, const QJsonObject& json) {
  r.main_code = JsonValue::string(json, QStringLiteral("main_code"));
  r.create_time = JsonValue::string(json, QStringLiteral("create_time"));
  r.integral_id = JsonValue::integer(json, QStringLiteral("integral_id"));
  r.source = JsonValue::string(json, QStringLiteral("source"));
  r.source_id = JsonValue::integer(json, QStringLiteral("source_id"));
  r.integral = JsonValue::integer(json, QStringLiteral("integral"));
}

void RecordReader::fill(ExchangeBeanModel& r, const QJsonObject& json) {
  r.create_time = JsonValue::string(json, QStringLiteral("create_time"));
  r.integral = JsonValue::integer(json, QStringLiteral("integral"));
  r.bean = JsonValue::integer(json, QStringLiteral("bean"));
}

void RecordReader::fill(SignInModel& r, const QJsonObject& json) {
  r.main_code = JsonValue::string(json, QStringLiteral("main_code"));
  r.create_time = JsonValue::string(json, QStringLiteral("create_time"));
  r.integral = JsonValue::integer(json, QStringLiteral("integral"));
}

void RecordReader::fill(CommentsModel& r, const QJsonObject& json, bool publicRating) {
  r.notes = JsonValue::string(json, QStringLiteral("notes"));
  r.create_time = JsonValue::string(json, QStringLiteral("create_time"));
  r.global_service = JsonValue::floatValue(json, QStringLiteral("global_service"));
  r.oils_service = JsonValue::floatValue(json, QStringLiteral("oils_service"));
  r.send_service = JsonValue::floatValue(json, QStringLiteral("send_service"));
  r.pic_name1 = JsonValue::string(json, QStringLiteral("pic_name1"));
  r.pic_name2 = JsonValue::string(json, QStringLiteral("pic_name2"));
  r.pic_name3 = JsonValue::string(json, QStringLiteral("pic_name3"));
  if (!publicRating) return;
  r.cover = ServerConfig::imageUrlPrefix() + JsonValue::string(json, QStringLiteral("cover"));
  r.person_name = JsonValue::string(json, QStringLiteral("person_name"));
}

void RecordReader::fill(SliderImgModel& r, const QJsonObject& json) {
  r.jump_way = JsonValue::integer(json, QStringLiteral("jump_way"));
  r.title = JsonValue::string(json, QStringLiteral("title"));
  r.url = JsonValue::string(json, QStringLiteral("url"));
  r.cover = JsonValue::string(json, QStringLiteral("cover"));
  r.create_time = JsonValue::string(json, QStringLiteral("create_time"));
}

void RecordReader::fill(TopNewsModel& r, const QJsonObject& json) {
  r.code = JsonValue::string(json, QStringLiteral("code"));
  r.create_time = JsonValue::string(json, QStringLiteral("create_time"));
  r.title = JsonValue::string(json, QStringLiteral("title"));
  r.is_top = JsonValue::integer(json, QStringLiteral("is_top"));
}
