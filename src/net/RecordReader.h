#pragma once
// Fills data records from one JSON object of a reply's "return_data" through
// each record's FieldTable (JSON key, member, value rule of JsonValue). Keys
// that a record does not know are ignored; image fields get the server image
// URL in front. Records fill from objects of a reply's JsonTree.

#include <QString>

#include "http/JsonTree.h"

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

  static void fill(OrderModel& record, const http::JsonTree::Value& json);
  static void fill(OilPriceModel& record, const http::JsonTree::Value& json);
  static void fill(CouponModel& record, const http::JsonTree::Value& json);
  static void fill(AddressModel& record, const http::JsonTree::Value& json);
  // The bean balance comes as "bean" in a login reply and as "gold_bean" in a
  // registration reply; the other key is ignored.
  enum class UserReply { Login, Registration };
  static void fill(UserModel& record, const http::JsonTree::Value& json, UserReply reply);
  static void fill(GoldBeanModel& record, const http::JsonTree::Value& json);
  static void fill(IntegralModel& record, const http::JsonTree::Value& json);
  static void fill(ExchangeBeanModel& record, const http::JsonTree::Value& json);
  static void fill(SignInModel& record, const http::JsonTree::Value& json);
  // `publicRating` adds the rater's cover and name of the public feed.
  static void fill(CommentsModel& record, const http::JsonTree::Value& json, bool publicRating);
  static void fill(SliderImgModel& record, const http::JsonTree::Value& json);
  static void fill(TopNewsModel& record, const http::JsonTree::Value& json);
};
