#pragma once
// Fills data records from one JSON object of a reply's "return_data", field by
// field in the order the server client has always used, by the value rules of
// JsonValue. Image fields get the server image URL in front.

#include <QJsonObject>
#include <QLatin1StringView>
#include <QString>

class OrderModel;
class OilPriceModel;
class CouponModel;
class AddressModel;
class UserModel;
class GoldBeanModel;
class IntegralModel;
class ExchangeBeanModel;
class SignInModel;
class CommentsModel;
class SliderImgModel;
class TopNewsModel;

class RecordReader {
 public:
  RecordReader() = delete;

  static void fill(OrderModel& record, const QJsonObject& json);
  static void fill(OilPriceModel& record, const QJsonObject& json);
  static void fill(CouponModel& record, const QJsonObject& json);
  static void fill(AddressModel& record, const QJsonObject& json);
  // `beanKey` is "bean" for a login reply and "gold_bean" for a registration.
  static void fill(UserModel& record, const QJsonObject& json, QLatin1StringView beanKey);
  static void fill(GoldBeanModel& record, const QJsonObject& json);
  static void fill(IntegralModel& record, const QJsonObject& json);
  static void fill(ExchangeBeanModel& record, const QJsonObject& json);
  static void fill(SignInModel& record, const QJsonObject& json);
  // `publicRating` adds the rater's cover and name of the public feed.
  static void fill(CommentsModel& record, const QJsonObject& json, bool publicRating);
  static void fill(SliderImgModel& record, const QJsonObject& json);
  static void fill(TopNewsModel& record, const QJsonObject& json);
};
