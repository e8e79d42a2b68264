// Every operation of the nine request singletons on the wire: method, path,
// query bytes, the notification name, and the record its reply builds; then
// the same operation against a failing server.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DalTestSupport.h"
#include "model/AddressModel.h"
#include "model/CommentsModel.h"
#include "model/CouponModel.h"
#include "model/ExchangeBeanModel.h"
#include "model/GoldBeanModel.h"
#include "model/IntegralModel.h"
#include "model/OilPriceModel.h"
#include "model/OrderModel.h"
#include "model/ResultArrayModel.h"
#include "model/ResultCommentModel.h"
#include "model/ResultModel.h"
#include "model/ResultOilPriceModel.h"
#include "model/ResultPhoneCodeModel.h"
#include "model/ResultUserModel.h"
#include "model/SignInModel.h"
#include "model/SliderImgModel.h"
#include "model/TopNewsModel.h"
#include "model/UserModel.h"
#include "net/AddressDAL.h"
#include "net/CommentDAL.h"
#include "net/CouponDAL.h"
#include "net/GoldBeanIntegralDAL.h"
#include "net/HomeDAL.h"
#include "net/OilDAL.h"
#include "net/OrderDAL.h"
#include "net/SignInDAL.h"
#include "net/UserDAL.h"

namespace {

using dal_test::DalTest;

// A fixed 32-character hex value sent unchanged as the pwd field of login and reg; it needs no
// escaping, so it appears verbatim in the expected queries.
const char kMd5[] = "e10adc3949ba59abbe56e057f20f883e";
// Remark text holding query delimiters, a space, non-ASCII text, a plus and a percent sign, so
// that the escaping of each one is checked.
const char kRemark[] = "a&b=c 中文+%";
// kRemark as it must appear in the query: &, =, the space, + and % are all percent-escaped, and
// the non-ASCII text is sent as its UTF-8 bytes.
const char kRemarkWire[] = "a%26b%3Dc%20%E4%B8%AD%E6%96%87%2B%25";
// The escaped form of the address that the order and address cases send.
const char kAddrWire[] = "%E4%B8%8A%E6%B5%B7%E8%B7%AF1%E5%8F%B7";
// Fourteen bytes used as the uploaded image body; the explicit length keeps the embedded zero
// bytes.
const QByteArray kJpeg("\xff\xd8\xff\xe0\x00\x10JFIF\x00\xff\xd9", 14);

// The prefix that the record readers put before relative image names, checked on coupon logos and
// on covers in the comment list.
QString prefix() { return ServerConfig::imageUrlPrefix(); }

// One operation: how to start it, the request the server must see, and how to check the record
// built from the reply.
struct OpCase {
  const char* label;
  // Starts the operation and returns its request id, which the notifications carry.
  std::function<quint64()> call;
  const char* method;
  const char* path;       // under /orvn/
  std::string query;      // raw query; empty means no "?" at all
  const char* name;       // notification name without Finished/Failed
  std::string reply;      // JSON body answered
  // Receives only the Finished notification produced by the good reply.
  std::function<void(const base::Notification&)> check;
};

// Checks a plain result for return_code 1 and the given return_info; returns the record, or null
// if the payload is some other type.
std::shared_ptr<ResultModel> plainOk(const base::Notification& n, const char* info) {
  auto r = n.objectAs<ResultModel>();
  EXPECT_TRUE(r);
  if (r) {
    EXPECT_EQ(r->return_code, 1);
    EXPECT_EQ(r->return_info, QString::fromUtf8(info));
  }
  return r;
}

// The list is built afresh on each call; the parameterised tests index into it, so the order of
// the entries fixes each instance's index.
std::vector<OpCase> cases() {
  // Two orders: the first fills every field, with values sent both as strings and as numbers; the
  // second has only a code, a state and close_identity, to check defaults.
  const std::string ordersReply = R"({"return_code":1,"return_info":"ok","return_data":[
      {"code":"O1","cash_total":"12345","remark":"快点","state":"3","bean_total":0,"addr":"上海路1号",
       "order_time":"2026-12-14 09:30:00","longitude":"121.470000","latitude":"30.123456","card_total":500,
       "order_total":12345,"oil_liter":"20.5","oil_price":7.35,"driver_code":"D1","driver_name":"张师傅",
       "car_num":"沪A12345","driver_phone":"13900000000","taking_time":"2026-12-14 09:31:00",
       "oil_time":"2026-12-14 10:00:00","trade_type":"OFFLINE","default_name":"客服","default_phone":"4008123456",
       "pay_time":"2026-12-14 10:10:00","order_type":1,"discount_type":"1","close_identity":0,"close_time":null,
       "phone":"13800000000","create_time":"2026-12-14 09:00:00","tanker_id":9,"user_code":"U1001"},
      {"code":"O2","state":6,"close_identity":"1"}]})";
  // In every expected query the keys stand in alphabetical order, and the comparison is byte for
  // byte, so both key order and escaping count.
  return {
      {"preOrder",
       [] {
         // latitude and longitude go out as lat and lng, and the space and colon in the time
         // become %20 and %3A.
         return OrderDAL::sharedManager()->preOrder({.order_code = "61700000000000123",
                                                     .type = "1",
                                                     .time = "2026-12-14 09:30",
                                                     .addr = "上海路1号",
                                                     .place = {.latitude = "31.230000", .longitude = "121.470000"},
                                                     .user_code = "U1001",
                                                     .remark = kRemark,
                                                     .discount_type = "1",
                                                     .card_code = "C9"});
       },
       "GET", "phonec_toPreOrder.do",
       std::string("addr=") + kAddrWire + "&card_code=C9&discount_type=1&lat=31.230000&lng=121.470000"
           "&order_code=61700000000000123&remark=" + kRemarkWire + "&time=2026-12-14%2009%3A30&type=1&user_code=U1001",
       "PreOrder", R"({"return_code":1,"return_info":"下单成功"})", [](auto& n) { plainOk(n, "下单成功"); }},
      {"queryOrder", [] { return OrderDAL::sharedManager()->queryOrder({.user_code = "U1001", .state = "-1", .page = "1"}); }, "GET",
       "phonec_queryUserOrder.do", "page=1&state=-1&user_code=U1001", "QueryOrder", ordersReply,
       [](const base::Notification& n) {
         auto r = n.objectAs<ResultArrayModel>();
         ASSERT_TRUE(r);
         EXPECT_EQ(r->return_code, 1);
         // dataAs gives the array's records as OrderModel, two of them here.
         auto orders = r->dataAs<OrderModel>();
         ASSERT_EQ(orders.size(), 2);
         const OrderModel& o = *orders[0];
         EXPECT_EQ(o.code, "O1");
         // A number sent as a string reads as a number: cash_total "12345" becomes 12345.0.
         EXPECT_EQ(o.cash_total, 12345.0);
         EXPECT_EQ(o.remark, "快点");
         EXPECT_EQ(o.state, 3);
         EXPECT_EQ(o.bean_total, 0.0);
         EXPECT_EQ(o.addr, "上海路1号");
         EXPECT_EQ(o.order_time, "2026-12-14 09:30:00");
         EXPECT_EQ(o.longitude, "121.470000");
         EXPECT_EQ(o.latitude, "30.123456");
         EXPECT_EQ(o.card_total, 500.0);
         EXPECT_EQ(o.order_total, 12345.0);
         EXPECT_EQ(o.oil_liter, 20.5);
         // oil_price keeps only float precision, so it matches 7.35 rounded to float, not the
         // double 7.35.
         EXPECT_EQ(o.oil_price, double(7.35f));
         EXPECT_EQ(o.driver_code, "D1");
         EXPECT_EQ(o.driver_name, "张师傅");
         EXPECT_EQ(o.car_num, "沪A12345");
         EXPECT_EQ(o.driver_phone, "13900000000");
         EXPECT_EQ(o.taking_time, "2026-12-14 09:31:00");
         EXPECT_EQ(o.oil_time, "2026-12-14 10:00:00");
         EXPECT_EQ(o.trade_type, "OFFLINE");
         EXPECT_EQ(o.default_name, "客服");
         EXPECT_EQ(o.default_phone, "4008123456");
         EXPECT_EQ(o.pay_time, "2026-12-14 10:10:00");
         EXPECT_EQ(o.order_type, 1);
         EXPECT_EQ(o.discount_type, 1);
         EXPECT_EQ(o.close_identity, 0);
         // A JSON null leaves the string null.
         EXPECT_TRUE(o.close_time.isNull());
         // Fields that no reply fills stay empty even when the reply has the key.
         EXPECT_TRUE(o.phone.isNull());
         EXPECT_TRUE(o.create_time.isNull());
         EXPECT_TRUE(o.user_code.isNull());
         // tanker_id is 9 in the reply, yet the record keeps 0.
         EXPECT_EQ(o.tanker_id, 0);
         const OrderModel& o2 = *orders[1];
         EXPECT_EQ(o2.code, "O2");
         EXPECT_EQ(o2.state, 6);
         // close_identity is read from the string "1".
         EXPECT_EQ(o2.close_identity, 1);
         // Absent keys leave strings null and numbers 0.
         EXPECT_TRUE(o2.remark.isNull());
         EXPECT_EQ(o2.order_total, 0.0);
       }},
      {"closeOrder", [] { return OrderDAL::sharedManager()->closeOrder({.order_code = "O1", .user_code = "U1001"}); }, "GET", "phonec_closeOrder.do",
       "order_code=O1&user_code=U1001", "CloseOrder", R"({"return_code":1,"return_info":"已取消"})",
       [](auto& n) { plainOk(n, "已取消"); }},
      {"getOilPrice without customer", [] { return OilDAL::sharedManager()->getOilPrice(""); }, "GET",
       "phonec_getOilPrice.do", "", "GetOilPrice",
       R"({"return_code":1,"return_info":"ok","return_data":{"sale_price":"6.5","market_price":7.2,"create_time":"2026-12-01 08:00:00",
           "now_price":"6.95","code":"P1","sale_start_date":"2026-12-10","sale_end_date":"2026-12-20","free_turntables":"3"}})",
       [](const base::Notification& n) {
         // A single-record reply: return_data holds one OilPriceModel.
         auto r = n.objectAs<ResultOilPriceModel>();
         ASSERT_TRUE(r);
         ASSERT_TRUE(r->return_data);
         const OilPriceModel& p = *r->return_data;
         EXPECT_EQ(p.sale_price, 6.5f);
         EXPECT_EQ(p.market_price, 7.2f);
         EXPECT_EQ(p.create_time, "2026-12-01 08:00:00");
         EXPECT_EQ(p.now_price, 6.95f);
         EXPECT_EQ(p.code, "P1");
         EXPECT_EQ(p.sale_start_date, "2026-12-10");
         EXPECT_EQ(p.sale_end_date, "2026-12-20");
         // free_turntables arrives as the string "3".
         EXPECT_EQ(p.free_turntables, 3);
       }},
      {"getOilPrice with blank customer", [] { return OilDAL::sharedManager()->getOilPrice(" \t "); }, "GET",
       "phonec_getOilPrice.do", "", "GetOilPrice", R"({"return_code":1,"return_data":{"now_price":7}})",
       [](const base::Notification& n) {
         // An all-blank user code takes the same path as no code, with no query at all;
         // return_info is absent from the reply and so stays null.
         auto r = n.objectAs<ResultOilPriceModel>();
         ASSERT_TRUE(r && r->return_data);
         EXPECT_EQ(r->return_data->now_price, 7.0f);
         EXPECT_TRUE(r->return_info.isNull());
       }},
      {"getOilPrice for customer", [] { return OilDAL::sharedManager()->getOilPrice("U1001"); }, "GET",
       "phonec_getOilPrice2.do", "user_code=U1001", "GetOilPrice", R"({"return_code":1,"return_data":{"free_turntables":2}})",
       [](const base::Notification& n) {
         // A real user code switches to the second price page and sends the code as the query.
         auto r = n.objectAs<ResultOilPriceModel>();
         ASSERT_TRUE(r && r->return_data);
         EXPECT_EQ(r->return_data->free_turntables, 2);
       }},
      {"queryMyCoupon", [] { return CouponDAL::sharedManager()->queryMyCoupon({.user_code = "U1001", .state = "0"}); }, "GET",
       "phonec_queryOwncards.do", "state=0&user_code=U1001", "QueryMyCoupon",
       R"({"return_code":1,"return_data":[{"begin_time":"2026-12-01 00:00:00.0","end_time":"2026-12-31 23:59:59.0",
           "title":"满100减10","code":"C9","create_time":"2026-11-30 10:00:00","logo_url":"a.png"}]})",
       [](const base::Notification& n) {
         auto r = n.objectAs<ResultArrayModel>();
         ASSERT_TRUE(r);
         auto coupons = r->dataAs<CouponModel>();
         ASSERT_EQ(coupons.size(), 1);
         EXPECT_EQ(coupons[0]->begin_time, "2026-12-01 00:00:00.0");
         EXPECT_EQ(coupons[0]->end_time, "2026-12-31 23:59:59.0");
         EXPECT_EQ(coupons[0]->title, "满100减10");
         EXPECT_EQ(coupons[0]->code, "C9");
         EXPECT_EQ(coupons[0]->create_time, "2026-11-30 10:00:00");
         // A relative logo name gets the image prefix, which starts with the base URL followed by
         // img_small/.
         EXPECT_EQ(coupons[0]->logo_url, prefix() + "a.png");
         EXPECT_TRUE(coupons[0]->logo_url.startsWith(ServerConfig::baseUrl() + "img_small/"));
       }},
      {"queryMyUsefulCoupon", [] { return CouponDAL::sharedManager()->queryMyUsefulCoupon("U1001"); }, "GET",
       "phonec_queryOwncardsUseful.do", "user_code=U1001", "QueryMyCoupon",
       R"({"return_code":1,"return_data":[{"code":"C1","logo_url":""},{"code":"C2"}]})",
       [](const base::Notification& n) {
         auto r = n.objectAs<ResultArrayModel>();
         ASSERT_TRUE(r);
         auto coupons = r->dataAs<CouponModel>();
         ASSERT_EQ(coupons.size(), 2);
         // An empty logo name yields the bare prefix.
         EXPECT_EQ(coupons[0]->logo_url, prefix());
         EXPECT_EQ(coupons[1]->code, "C2");
       }},
      {"addNewAddress",
       [] {
         // The address record sends place as lat and lng and escapes addr and remark.
         return AddressDAL::sharedManager()->addNewAddress(
             {.user_code = "U1001", .place = {.latitude = "31.230000", .longitude = "121.470000"}, .addr = "上海路1号",
              .remark = kRemark});
       },
       "GET", "phonec_addUserAddr.do",
       std::string("addr=") + kAddrWire + "&lat=31.230000&lng=121.470000&remark=" + kRemarkWire + "&user_code=U1001",
       "AddNewAddress", R"({"return_code":1,"return_info":"添加成功"})", [](auto& n) { plainOk(n, "添加成功"); }},
      {"queryMyAddress", [] { return AddressDAL::sharedManager()->queryMyAddress("U1001"); }, "GET",
       "phonec_queryUsualAddrs.do", "user_code=U1001", "QueryMyAddress",
       R"({"return_code":1,"return_data":[{"create_time":"2026-12-01 08:00:00","user_code":"U1001","latitude":"31.23",
           "longitude":121.47,"remark":"家","id":17,"addr":"上海路1号","isdel":"0"}]})",
       [](const base::Notification& n) {
         auto r = n.objectAs<ResultArrayModel>();
         ASSERT_TRUE(r);
         auto list = r->dataAs<AddressModel>();
         ASSERT_EQ(list.size(), 1);
         const AddressModel& a = *list[0];
         EXPECT_EQ(a.create_time, "2026-12-01 08:00:00");
         EXPECT_EQ(a.user_code, "U1001");
         // latitude sent as a string and longitude sent as a number both read as floats.
         EXPECT_EQ(a.latitude, 31.23f);
         EXPECT_EQ(a.longitude, 121.47f);
         EXPECT_EQ(a.remark, "家");
         // The reply's id key fills addressId, and isdel "0" becomes 0.
         EXPECT_EQ(a.addressId, 17);
         EXPECT_EQ(a.addr, "上海路1号");
         EXPECT_EQ(a.isdel, 0);
       }},
      {"delAddress", [] { return AddressDAL::sharedManager()->delAddress({.user_code = "U1001", .addr_id = "17"}); }, "GET",
       "phonec_delUsualAddr.do", "addr_id=17&user_code=U1001", "DelAddress", R"({"return_code":1,"return_info":"删除成功"})",
       [](auto& n) { plainOk(n, "删除成功"); }},
      {"resetAddress",
       [] {
         // The address id goes out under the key id, and an empty remark is still sent as remark=
         // with no value.
         return AddressDAL::sharedManager()->resetAddress(
             "17", {.user_code = "U1001", .place = {.latitude = "31.230000", .longitude = "121.470000"},
                    .addr = "上海路1号", .remark = ""});
       },
       "GET", "phonec_updateUserAddr.do",
       std::string("addr=") + kAddrWire + "&id=17&lat=31.230000&lng=121.470000&remark=&user_code=U1001", "ChangeAddress",
       R"({"return_code":1,"return_info":"修改成功"})", [](auto& n) { plainOk(n, "修改成功"); }},
      {"login",
       [] {
         // The space in device_info becomes %20; the other values need no escaping.
         return UserDAL::sharedManager()->login({.login_name = "13800000000", .pwd = kMd5, .device_ver = "103",
                                                 .device_info = "x86_64 PC", .device_ip = "192.168.1.5"});
       },
       "GET", "phonec_login.do",
       std::string("device_info=x86_64%20PC&device_ip=192.168.1.5&device_ver=103&login_name=13800000000&pwd=") + kMd5,
       "Login",
       R"({"return_code":1,"return_info":"登录成功","return_data":{"balance":"100","cover":"http://img/u.jpg","phone":"13800000000",
           "pwd":"","bean":"30","gold_bean":99,"person_name":"王小明","login_name":"13800000000","code":"U1001",
           "user_code":"WRONG","integral":12,"rank":2}})",
       [](const base::Notification& n) {
         // bean comes from the reply's bean key, giving 30, not from gold_bean.
         auto r = n.objectAs<ResultUserModel>();
         ASSERT_TRUE(r && r->return_data);
         const UserModel& u = *r->return_data;
         EXPECT_EQ(u.balance, 100);
         EXPECT_EQ(u.cover, "http://img/u.jpg");
         EXPECT_EQ(u.phone, "13800000000");
         // An empty pwd in the reply stays an empty but non-null string, unlike a missing key.
         EXPECT_EQ(u.pwd, "");
         EXPECT_FALSE(u.pwd.isNull());
         EXPECT_EQ(u.bean, 30);
         EXPECT_EQ(u.person_name, "王小明");
         EXPECT_EQ(u.login_name, "13800000000");
         // user_code comes from the reply's code key; the reply's own user_code value is not used.
         EXPECT_EQ(u.user_code, "U1001");
         EXPECT_EQ(u.integral, 12);
         EXPECT_EQ(u.rank, 2);
       }},
      {"reg",
       [] {
         // An empty other_invite is still sent as other_invite= with no value, and the person name
         // goes out as escaped UTF-8.
         return UserDAL::sharedManager()->reg({.pwd = kMd5, .person_name = "王小明", .phone = "13800000000",
                                               .other_invite = "", .device_ver = "103", .msg_id = "M77",
                                               .valid_code = "123456"});
       },
       "GET", "phonec_register.do",
       std::string("device_ver=103&msg_id=M77&other_invite=&person_name=%E7%8E%8B%E5%B0%8F%E6%98%8E&phone=13800000000&pwd=") +
           kMd5 + "&valid_code=123456",
       "Reg", R"({"return_code":1,"return_data":{"code":"U2002","gold_bean":30,"bean":5,"rank":"7"}})",
       [](const base::Notification& n) {
         auto r = n.objectAs<ResultUserModel>();
         ASSERT_TRUE(r && r->return_data);
         // In the register reply, bean reads 30, the gold_bean value, not the bean value 5; rank
         // is read from the string "7".
         EXPECT_EQ(r->return_data->bean, 30);
         EXPECT_EQ(r->return_data->user_code, "U2002");
         EXPECT_EQ(r->return_data->rank, 7);
         // cover is absent from the reply, so it stays null.
         EXPECT_TRUE(r->return_data->cover.isNull());
       }},
      {"resetPwd", [] { return UserDAL::sharedManager()->resetPwd({.user_code = "U1001", .pwd = "old5", .new_pwd = "new5"}); }, "GET",
       "phonec_resetPwd.do", "new_pwd=new5&pwd=old5&user_code=U1001", "ResetPwd",
       R"({"return_code":1,"return_info":"修改成功"})", [](auto& n) { plainOk(n, "修改成功"); }},
      {"getPhoneCode", [] { return UserDAL::sharedManager()->getPhoneCode("13800000000"); }, "GET", "phonec_sendMsg.do",
       "phone=13800000000", "GetPhoneCode",
       R"({"return_code":1,"return_info":"发送成功","phone":"13800000000","code":"M77"})",
       [](const base::Notification& n) {
         // The phone and the message id sit at the top level of the reply, not inside return_data.
         auto r = n.objectAs<ResultPhoneCodeModel>();
         ASSERT_TRUE(r);
         EXPECT_EQ(r->return_code, 1);
         EXPECT_EQ(r->phone, "13800000000");
         EXPECT_EQ(r->code, "M77");
       }},
      {"uploadCoverImg", [] { return UserDAL::sharedManager()->uploadCoverImg(kJpeg, "U1001_61700000000000123.jpg"); },
       "POST", "phonec_updateUserCover.do", "", "UploadCoverImg",
       R"({"return_code":1,"return_info":"U1001_61700000000000123.jpg"})",
       [](auto& n) { plainOk(n, "U1001_61700000000000123.jpg"); }},
      {"getBeanIntegral", [] { return GoldBeanIntegralDAL::sharedManager()->getBeanIntegral("U1001"); }, "GET",
       "phonec_getBeanIntegral.do", "user_code=U1001", "GetBeanIntegral", R"({"return_code":1,"return_info":"120,35"})",
       [](auto& n) { plainOk(n, "120,35"); }},
      {"queryBeanDetail", [] { return GoldBeanIntegralDAL::sharedManager()->queryBeanDetail({.user_code = "U1001", .page = "2"}); }, "GET",
       "phonec_queryBeanDetail.do", "page=2&user_code=U1001", "QueryBeanIntegralDetail",
       R"({"return_code":1,"return_data":[{"main_code":"U1001","create_time":"2026-12-01 08:00:00","bead_id":"41",
           "source":"注册赠送","source_id":3,"bean":30}]})",
       [](const base::Notification& n) {
         auto r = n.objectAs<ResultArrayModel>();
         ASSERT_TRUE(r);
         auto list = r->dataAs<GoldBeanModel>();
         ASSERT_EQ(list.size(), 1);
         EXPECT_EQ(list[0]->main_code, "U1001");
         EXPECT_EQ(list[0]->create_time, "2026-12-01 08:00:00");
         // bead_id is read from the string "41".
         EXPECT_EQ(list[0]->bead_id, 41);
         EXPECT_EQ(list[0]->source, "注册赠送");
         EXPECT_EQ(list[0]->source_id, 3);
         EXPECT_EQ(list[0]->bean, 30);
       }},
      {"queryIntegralDetail", [] { return GoldBeanIntegralDAL::sharedManager()->queryIntegralDetail({.user_code = "U1001", .page = "1"}); },
       "GET", "phonec_queryIntegralDetail.do", "page=1&user_code=U1001", "QueryBeanIntegralDetail",
       R"({"return_code":1,"return_data":[{"main_code":"U1001","create_time":"t","integral":"-5","source":"兑换",
           "source_id":"8","integral_id":99}]})",
       [](const base::Notification& n) {
         // The points ledger shares its notification name with the bean ledger; its array holds
         // IntegralModel records, so asking for GoldBeanModel yields none.
         auto r = n.objectAs<ResultArrayModel>();
         ASSERT_TRUE(r);
         ASSERT_TRUE(r->dataAs<GoldBeanModel>().isEmpty());
         auto list = r->dataAs<IntegralModel>();
         ASSERT_EQ(list.size(), 1);
         // integral "-5" reads as -5, and source_id "8" reads as 8.
         EXPECT_EQ(list[0]->integral, -5);
         EXPECT_EQ(list[0]->source, "兑换");
         EXPECT_EQ(list[0]->source_id, 8);
         EXPECT_EQ(list[0]->integral_id, 99);
         EXPECT_EQ(list[0]->create_time, "t");
       }},
      {"exchangeIntegralBean", [] { return GoldBeanIntegralDAL::sharedManager()->exchangeIntegralBean({.user_code = "U1001", .golden_bean = "50"}); },
       "GET", "phonec_exchangeIntegralBean.do", "golden_bean=50&user_code=U1001", "ExchangeBeanIntegral",
       R"({"return_code":1,"return_info":"兑换成功"})", [](auto& n) { plainOk(n, "兑换成功"); }},
      {"queryExchangeBean", [] { return GoldBeanIntegralDAL::sharedManager()->queryExchangeBean({.user_code = "U1001", .page = "1"}); }, "GET",
       "phonec_exchangeBeanList.do", "page=1&user_code=U1001", "QueryExchangeBean",
       R"({"return_code":1,"return_data":[{"create_time":"2026-12-02 08:00:00","integral":"10","bean":100}]})",
       [](const base::Notification& n) {
         auto r = n.objectAs<ResultArrayModel>();
         ASSERT_TRUE(r);
         auto list = r->dataAs<ExchangeBeanModel>();
         ASSERT_EQ(list.size(), 1);
         EXPECT_EQ(list[0]->create_time, "2026-12-02 08:00:00");
         // integral "10" reads as 10.
         EXPECT_EQ(list[0]->integral, 10);
         EXPECT_EQ(list[0]->bean, 100);
       }},
      {"querySignInfo", [] { return SignInDAL::sharedManager()->querySignInfo({.user_code = "U1001", .page = "1"}); }, "GET",
       "phonec_querySignInfo.do", "page=1&user_code=U1001", "QuerySignInfo",
       R"({"return_code":1,"return_info":"1,12","return_data":[{"main_code":"U1001","integral":2,"create_time":"2026-12-14 08:00:00"}]})",
       [](const base::Notification& n) {
         auto r = n.objectAs<ResultArrayModel>();
         ASSERT_TRUE(r);
         // return_info keeps its text, here "1,12", next to the array.
         EXPECT_EQ(r->return_info, "1,12");
         auto list = r->dataAs<SignInModel>();
         ASSERT_EQ(list.size(), 1);
         EXPECT_EQ(list[0]->main_code, "U1001");
         EXPECT_EQ(list[0]->integral, 2);
         EXPECT_EQ(list[0]->create_time, "2026-12-14 08:00:00");
       }},
      {"signIn", [] { return SignInDAL::sharedManager()->signIn("U1001"); }, "GET", "phonec_signIn.do",
       "user_code=U1001", "SignIn", R"({"return_code":1,"return_info":5})", [](auto& n) { plainOk(n, "5"); }},
      {"makeComment",
       [] {
         // The + in notes is escaped as %2B, so it is not read back as a space; the space becomes
         // %20.
         return CommentDAL::sharedManager()->makeComment({.order_code = "O1", .send_service = "5", .oils_service = "4",
                                                          .global_service = "3", .notes = "好 a+b", .driver_code = "D1",
                                                          .user_code = "U1001"});
       },
       "GET",
       "phonec_updateOrderRates.do",
       "driver_code=D1&global_service=3&notes=%E5%A5%BD%20a%2Bb&oils_service=4&order_code=O1&send_service=5&user_code=U1001",
       "MakeComment", R"({"return_code":1,"return_info":"评价成功"})", [](auto& n) { plainOk(n, "评价成功"); }},
      {"uploadCommentImg", [] { return CommentDAL::sharedManager()->uploadCommentImg(kJpeg, "O1_61700000000000456.jpg"); },
       "POST", "phonec_updateOrderImg.do", "", "UploadCommentImg", R"({"return_code":1,"return_info":"上传成功"})",
       [](auto& n) { plainOk(n, "上传成功"); }},
      {"queryCommentByOrderCode", [] { return CommentDAL::sharedManager()->queryCommentByOrderCode({.order_code = "O1", .user_code = "U1001"}); },
       "GET", "phonec_getOrderAppraise.do", "order_code=O1&user_code=U1001", "QueryComment",
       R"({"return_code":1,"return_data":{"notes":"很好","create_time":"2026-12-14 11:00:00","global_service":"4.0",
           "oils_service":4,"send_service":"3.5","pic_name1":"p1.jpg","pic_name2":"p2.jpg","pic_name3":null,
           "cover":"u1.jpg","person_name":"王小明"}})",
       [](const base::Notification& n) {
         auto r = n.objectAs<ResultCommentModel>();
         ASSERT_TRUE(r && r->return_data);
         const CommentsModel& c = *r->return_data;
         EXPECT_EQ(c.notes, "很好");
         EXPECT_EQ(c.create_time, "2026-12-14 11:00:00");
         // global_service "4.0" and send_service "3.5", sent as strings, read as floats.
         EXPECT_EQ(c.global_service, 4.0f);
         EXPECT_EQ(c.oils_service, 4.0f);
         EXPECT_EQ(c.send_service, 3.5f);
         EXPECT_EQ(c.pic_name1, "p1.jpg");
         EXPECT_EQ(c.pic_name2, "p2.jpg");
         EXPECT_TRUE(c.pic_name3.isNull());
         // cover and person_name are in the reply but stay null in this single-comment record.
         EXPECT_TRUE(c.cover.isNull());
         EXPECT_TRUE(c.person_name.isNull());
       }},
      {"queryComment", [] { return CommentDAL::sharedManager()->queryComment("1"); }, "GET",
       "phonec_queryAllOrderAppraise.do", "page=1", "QueryComment",
       R"({"return_code":1,"return_data":[{"notes":"赞","global_service":5,"pic_name1":"p1.jpg","cover":"u1.jpg","person_name":"李四"},
           {"notes":"一般"}]})",
       [](const base::Notification& n) {
         auto r = n.objectAs<ResultArrayModel>();
         ASSERT_TRUE(r);
         auto list = r->dataAs<CommentsModel>();
         ASSERT_EQ(list.size(), 2);
         EXPECT_EQ(list[0]->notes, "赞");
         EXPECT_EQ(list[0]->global_service, 5.0f);
         EXPECT_EQ(list[0]->pic_name1, "p1.jpg");
         // In the comment list the cover gets the image prefix, and person_name is read.
         EXPECT_EQ(list[0]->cover, prefix() + "u1.jpg");
         EXPECT_EQ(list[0]->person_name, "李四");
         // A comment with no cover gets the bare prefix, and a missing person_name stays null.
         EXPECT_EQ(list[1]->cover, prefix());
         EXPECT_TRUE(list[1]->person_name.isNull());
       }},
      {"querySliderImg", [] { return HomeDAL::sharedManager()->querySliderImg(); }, "GET", "phonec_queryAdvList.do", "",
       "QuerySliderImg",
       R"({"return_code":1,"return_data":[{"jump_way":"1","title":"活动","url":"http://x/a.html","cover":"http://x/a.jpg","create_time":"t1"},
           {"jump_way":0,"title":"二"}]})",
       [](const base::Notification& n) {
         auto r = n.objectAs<ResultArrayModel>();
         ASSERT_TRUE(r);
         auto list = r->dataAs<SliderImgModel>();
         ASSERT_EQ(list.size(), 2);
         EXPECT_EQ(list[0]->jump_way, 1);
         EXPECT_EQ(list[0]->title, "活动");
         EXPECT_EQ(list[0]->url, "http://x/a.html");
         // Slider covers are full URLs and stay as sent, with no prefix.
         EXPECT_EQ(list[0]->cover, "http://x/a.jpg");
         EXPECT_EQ(list[0]->create_time, "t1");
         EXPECT_EQ(list[1]->jump_way, 0);
         EXPECT_EQ(list[1]->title, "二");
       }},
      {"queryTopNews", [] { return HomeDAL::sharedManager()->queryTopNews(); }, "GET", "phonec_queryTopContentList.do",
       "", "QueryTopNews",
       R"({"return_code":1,"return_data":[{"code":"N1","create_time":"t","title":"油价下调","is_top":"1"}]})",
       [](const base::Notification& n) {
         auto r = n.objectAs<ResultArrayModel>();
         ASSERT_TRUE(r);
         auto list = r->dataAs<TopNewsModel>();
         ASSERT_EQ(list.size(), 1);
         EXPECT_EQ(list[0]->code, "N1");
         EXPECT_EQ(list[0]->create_time, "t");
         EXPECT_EQ(list[0]->title, "油价下调");
         // is_top "1" reads as 1.
         EXPECT_EQ(list[0]->is_top, 1);
       }},
  };
}

// The parameter is an index into cases().
class OperationsTest : public DalTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(OperationsTest, SendsItsRequestAndPostsItsRecord) {
  // A copy, so the case stays valid after the temporary vector returned by cases() is gone.
  const OpCase c = cases().at(GetParam());
  SCOPED_TRACE(c.label);
  // Every request is answered with the case's reply.
  server.setDefault(wire::json(c.reply));
  const QString name = QString::fromLatin1(c.name);
  // The observers are in place before the call, so no notification is missed.
  dal_test::Replies replies({name});
  const quint64 id = c.call();
  // Waits for a notification that carries this request id.
  ASSERT_TRUE(waitFor([&] { return !replies.forRequest(id).empty(); }));
  // One more pass of the event loop lets a second notification, if one was posted, arrive before
  // the count is checked.
  QCoreApplication::processEvents();
  ASSERT_EQ(replies.all.size(), 1u);  // exactly one notification
  const base::Notification n = replies.all.front();
  EXPECT_EQ(n.name, name + "Finished");
  EXPECT_EQ(n.requestId, id);

  // Exactly one request must reach the server for one operation.
  ASSERT_EQ(server.count(), 1u);
  const wire::Recorded sent = server.last();
  EXPECT_EQ(sent.method, c.method);
  EXPECT_EQ(sent.path, std::string("/orvn/") + c.path);
  EXPECT_EQ(sent.rawQuery(), c.query);
  // An empty expected query also means no bare "?" after the path.
  EXPECT_EQ(sent.hasQueryMark(), !c.query.empty());
  // Runs the case's own record checks on the Finished notification.
  c.check(n);
}

// With status 500, every operation must post Failed and carry no object.
TEST_P(OperationsTest, PostsFailedWithoutObjectWhenTheServerFails) {
  const OpCase c = cases().at(GetParam());
  SCOPED_TRACE(c.label);
  wire::Canned broken;
  broken.status = 500;
  broken.body = c.reply;  // a good body does not rescue a bad status
  server.setDefault(broken);
  // run waits for the notification that answers this call and returns an empty one if none
  // arrives.
  const base::Notification n = run(QString::fromLatin1(c.name), c.call);
  EXPECT_EQ(n.name, QString::fromLatin1(c.name) + "Failed");
  // hasObject is false: there is no record at all, not an empty one.
  EXPECT_FALSE(n.hasObject());
}

// A refusal with return_code 0 still posts Finished with the server's message, and any data in the
// reply is dropped.
TEST_P(OperationsTest, RefusalCarriesTheMessageAndNoData) {
  const OpCase c = cases().at(GetParam());
  SCOPED_TRACE(c.label);
  // The refusal body carries an array of records, which no result type may keep.
  const base::Notification n =
      runWith(R"({"return_code":0,"return_info":"用户不存在","return_data":[{"code":"X"}]})", c.name, c.call);
  ASSERT_EQ(n.name, QString::fromLatin1(c.name) + "Finished");
  auto expectRefused = [](const auto& r) {
    ASSERT_TRUE(r);
    EXPECT_EQ(r->return_code, 0);
    EXPECT_EQ(r->return_info, "用户不存在");
  };
  // Tries each result type in turn; the first cast that succeeds is the one checked.
  if (auto r = n.objectAs<ResultModel>()) {
    expectRefused(r);
  } else if (auto r = n.objectAs<ResultArrayModel>()) {
    expectRefused(r);
    // The array's data is absent, not an empty list.
    EXPECT_FALSE(r->return_data.has_value());
  } else if (auto r = n.objectAs<ResultOilPriceModel>()) {
    expectRefused(r);
    EXPECT_FALSE(r->return_data);
  } else if (auto r = n.objectAs<ResultUserModel>()) {
    expectRefused(r);
    EXPECT_FALSE(r->return_data);
  } else if (auto r = n.objectAs<ResultCommentModel>()) {
    expectRefused(r);
    EXPECT_FALSE(r->return_data);
  } else if (auto r = n.objectAs<ResultPhoneCodeModel>()) {
    expectRefused(r);
  } else {
    ADD_FAILURE() << "unexpected payload type";
  }
}

// Creates one instance per entry of cases(), each named after its label.
INSTANTIATE_TEST_SUITE_P(AllOperations, OperationsTest, ::testing::Range<size_t>(0, cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           std::string name = cases().at(info.param).label;
                           // gtest names allow only letters, digits and underscores, so every
                           // other byte becomes _; for example, getOilPrice without customer
                           // becomes getOilPrice_without_customer.
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
