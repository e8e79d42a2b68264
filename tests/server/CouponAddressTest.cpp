/*
 * Exercises the coupon and usual-address operations through the ServerFixture helpers: admin()
 * seeds rows over the admin surface, op() calls an operation, code() and info() read its reply,
 * and list() returns a listing's rows. The coupon tests seed coupons by their times and state and
 * check which listing state each one falls into. The address tests add, update and delete
 * addresses, then check that each refusal leaves the stored list as it was. The expected counts
 * are those of the fixture's data for kDemoUser plus whatever each test adds.
 */
#include <QDateTime>

#include "ServerFixture.h"

namespace server::test {
namespace {

class CouponAddressTest : public ServerFixture {
 protected:
  // Lists the demo customer's coupons in one state; the tests use "0", "1" and "3", while "2" is
  // refused with a message (see CouponRefusals).
  QJsonArray coupons(const std::string& state) {
    return list("phonec_queryOwncards.do", {{"user_code", kDemoUser}, {"state", state}});
  }
  // Defaults to the demo customer; passing another code reads that customer's list, which the
  // ownership test uses to see that nothing moved to U1002.
  QJsonArray addresses(const std::string& user = kDemoUser) {
    return list("phonec_queryUsualAddrs.do", {{"user_code", user}});
  }
};

TEST_F(CouponAddressTest, CouponStatesFollowUseAndExpiry) {
  // Times are written in the stored coupon format with a trailing ".0"; a day back puts an end in
  // the past, two days ahead puts a begin in the future.
  const QString past = QDateTime::currentDateTime().addDays(-1).toString("yyyy-MM-dd HH:mm:ss.0");
  const QString future = QDateTime::currentDateTime().addDays(2).toString("yyyy-MM-dd HH:mm:ss.0");
  // Each seeded coupon sets only the one field that decides its state; the others keep the admin
  // surface's defaults.
  admin("POST", "/admin/coupon", {{"user_code", kDemoUser}, {"title", "过期券"}, {"end_time", past.toStdString()}});
  admin("POST", "/admin/coupon", {{"user_code", kDemoUser}, {"title", "未开始券"}, {"begin_time", future.toStdString()}});
  admin("POST", "/admin/coupon", {{"user_code", kDemoUser}, {"title", "已用券"}, {"state", "1"}});

  const QJsonArray unused = coupons("0");
  ASSERT_EQ(unused.size(), 3);
  // The not-yet-begun coupon comes first among the state-0 rows, so the listing's order puts it
  // ahead of the others.
  EXPECT_EQ(unused[0].toObject().value("title").toString(), "未开始券");
  const QJsonArray useful = list("phonec_queryOwncardsUseful.do", {{"user_code", kDemoUser}});
  // Only the coupon whose begin_time lies ahead separates this count from the state-0 count
  // checked above.
  EXPECT_EQ(useful.size(), 2) << "not yet begun is unused but not useful";
  const QJsonArray expired = coupons("3");
  ASSERT_EQ(expired.size(), 1);
  EXPECT_EQ(expired[0].toObject().value("title").toString(), "过期券");
  const QJsonArray used = coupons("1");
  ASSERT_EQ(used.size(), 1);
  EXPECT_EQ(used[0].toObject().value("title").toString(), "已用券");

  // Any row other than the first serves to check the fields every coupon row carries.
  const QJsonObject coupon = unused[1].toObject();
  for (const char* key : {"create_time", "begin_time", "end_time", "title", "code", "logo_url"}) EXPECT_TRUE(coupon.contains(key)) << key;
  // 21 characters: 19 for yyyy-MM-dd HH:mm:ss plus ".S", a dot and one digit of tenths.
  EXPECT_EQ(coupon.value("begin_time").toString().size(), 21) << "yyyy-MM-dd HH:mm:ss.S";
  EXPECT_EQ(coupon.value("logo_url").toString(), "coupon_fuel.png");
}

TEST_F(CouponAddressTest, CouponRefusals) {
  // An unsupported state is refused with a message rather than answered with an empty list.
  EXPECT_EQ(info(op("phonec_queryOwncards.do", {{"user_code", kDemoUser}, {"state", "2"}})), "优惠券状态不正确");
  // An empty code is refused exactly as an unknown one like U404 is.
  EXPECT_EQ(info(op("phonec_queryOwncards.do", {{"user_code", ""}, {"state", "0"}})), "用户不存在");
  EXPECT_EQ(info(op("phonec_queryOwncardsUseful.do", {{"user_code", "U404"}})), "用户不存在");
}

TEST_F(CouponAddressTest, AddressLifecycle) {
  ASSERT_EQ(code(op("phonec_addUserAddr.do", {{"user_code", kDemoUser}, {"lng", "120.100000"}, {"lat", "30.200000"},
                                               {"addr", "公司"}, {"remark", ""}})), 1);
  ASSERT_EQ(code(op("phonec_addUserAddr.do", {{"user_code", kDemoUser}, {"lng", "120.300000"}, {"lat", "30.400000"},
                                               {"addr", "家"}, {"remark", "地下车库"}})), 1);
  // The address added last is listed first.
  QJsonArray list = addresses();
  ASSERT_EQ(list.size(), 2);
  const QJsonObject home = list[0].toObject();
  EXPECT_EQ(home.value("addr").toString(), "家");
  EXPECT_EQ(home.value("remark").toString(), "地下车库");
  // The stored latitude comes back as a number under "latitude" although it was sent as "lat"; the
  // comparison is at float precision.
  EXPECT_FLOAT_EQ(home.value("latitude").toDouble(), 30.4f);
  EXPECT_EQ(home.value("isdel").toInt(), 0);
  EXPECT_EQ(home.value("user_code").toString().toStdString(), kDemoUser);
  // The id is read as an integer and written back as decimal text for the parameters of the later
  // operations.
  const std::string id = QString::number(home.value("id").toInteger()).toStdString();

  // Update names the row by "id", while delete names it by "addr_id".
  ASSERT_EQ(code(op("phonec_updateUserAddr.do", {{"user_code", kDemoUser}, {"id", id}, {"lng", "121.000000"},
                                                  {"lat", "31.000000"}, {"addr", "新家"}, {"remark", "东门"}})), 1);
  list = addresses();
  EXPECT_EQ(list[0].toObject().value("addr").toString(), "新家");
  EXPECT_FLOAT_EQ(list[0].toObject().value("longitude").toDouble(), 121.0f);

  ASSERT_EQ(code(op("phonec_delUsualAddr.do", {{"user_code", kDemoUser}, {"addr_id", id}})), 1);
  list = addresses();
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list[0].toObject().value("addr").toString(), "公司");
  // A second delete of the same id is refused, just as an id that never existed would be.
  EXPECT_EQ(info(op("phonec_delUsualAddr.do", {{"user_code", kDemoUser}, {"addr_id", id}})), "地址不存在");
  EXPECT_EQ(info(op("phonec_updateUserAddr.do", {{"user_code", kDemoUser}, {"id", id}, {"lng", "1"}, {"lat", "1"},
                                                  {"addr", "x"}, {"remark", ""}})),
            "地址不存在")
      << "a deleted address cannot be changed";
}

TEST_F(CouponAddressTest, AddressesAreOnlyTheOwnersToChange) {
  // This one address must survive every refused case below unchanged.
  ASSERT_EQ(code(op("phonec_addUserAddr.do", {{"user_code", kDemoUser}, {"lng", "120.1"}, {"lat", "30.2"},
                                               {"addr", "公司"}, {"remark", ""}})), 1);
  const std::string id = QString::number(addresses()[0].toObject().value("id").toInteger()).toStdString();
  const struct {
    const char* endpoint;
    Params params;
    const char* message;
  } cases[] = {
      {"phonec_delUsualAddr.do", {{"user_code", "U1002"}, {"addr_id", id}}, "地址不存在"},
      {"phonec_delUsualAddr.do", {{"user_code", kDemoUser}, {"addr_id", id + " OR 1=1"}}, "地址不存在"},
      {"phonec_delUsualAddr.do", {{"user_code", kDemoUser}, {"addr_id", ""}}, "地址不存在"},
      {"phonec_delUsualAddr.do", {{"user_code", ""}, {"addr_id", id}}, "用户不存在"},
      {"phonec_updateUserAddr.do", {{"user_code", "U1002"}, {"id", id}, {"lng", "1"}, {"lat", "1"}, {"addr", "x"}, {"remark", ""}}, "地址不存在"},
      {"phonec_updateUserAddr.do", {{"user_code", kDemoUser}, {"id", id}, {"lng", "1"}, {"lat", "1"}, {"addr", " "}, {"remark", ""}}, "请选择地址"},
      {"phonec_addUserAddr.do", {{"user_code", kDemoUser}, {"lng", "east"}, {"lat", "1"}, {"addr", "x"}, {"remark", ""}}, "请选择地址"},
      {"phonec_addUserAddr.do", {{"user_code", "U404"}, {"lng", "1"}, {"lat", "1"}, {"addr", "x"}, {"remark", ""}}, "用户不存在"},
  };
  for (const auto& c : cases) EXPECT_EQ(info(op(c.endpoint, c.params)), c.message) << c.endpoint;
  // After all the refusals, the owner's list is exactly as added and U1002 has no address.
  const QJsonArray list = addresses();
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list[0].toObject().value("addr").toString(), "公司");
  EXPECT_EQ(addresses("U1002").size(), 0);
}

}  // namespace
}  // namespace server::test
