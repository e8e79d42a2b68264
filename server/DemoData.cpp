/*
 * Seeds a new database with the basic demo content inside one transaction, and writes the images
 * that content refers to. fill() holds the writer's guard and opens a transaction with BEGIN. It
 * then inserts users, gold beans, drivers, a price row, coupons, adverts, news, and three past
 * orders that each have a rating, and returns the result of COMMIT. The file names stored in the
 * rows (avatar_N, advN, rate_N) are names DemoImages can draw, and writeImages() creates the ones
 * DemoImages::basicNames() lists.
 */
#include "DemoData.h"

#include "Clock.h"
#include "Coupons.h"
#include "Database.h"
#include "DemoImages.h"
#include "Users.h"

namespace server {

bool DemoData::writeImages(const QString& imageDir) {
  // Only the basic set is written. Files already present are left as they are, and the first image
  // that cannot be drawn or saved makes this return false.
  return DemoImages::writeMissing(imageDir, DemoImages::basicNames());
}

bool DemoData::fill(Database& db, const Clock& clock) {
  // The writer's recursive mutex is held for the whole fill, so every statement this thread runs
  // through db lands on the writer connection between BEGIN and COMMIT, and no other thread's
  // write can slip in between.
  auto guard = db.guard();
  const QDateTime now = clock.now();
  // One timestamp for every row created now, so they all share the same create_time text.
  const QString nowText = Clock::text(now);
  db.script("BEGIN");

  struct Person {
    const char* code;
    const char* phone;
    const char* name;
    std::int64_t balance;
    const char* cover;
  };
  const Person people[] = {{kUserCode, kPhone, "演示用户", 5000, "avatar_1.jpg"},
                           {"U1002", "13800000001", "李先生", 0, "avatar_2.jpg"},
                           {"U1003", "13800000002", "王女士", 0, "avatar_3.jpg"}};
  // Ranks follow the array order: the demo customer gets 1, U1002 gets 2 and U1003 gets 3.
  std::int64_t rank = 0;
  for (const Person& p : people) {
    db.exec("INSERT INTO users (code, phone, pwd, person_name, cover, balance, rank, create_time) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {QString(p.code), QString(p.phone), QString(kPasswordMd5), QString::fromUtf8(p.name),
             QString(p.cover), p.balance, ++rank, nowText});
  }
  // The customer's 100 beans carry a Clock::tenths stamp from seven days before now, not the
  // Clock::text format used for create_time.
  Users::addBeans(db, kUserCode, 100, "注册赠送", 0, Clock::tenths(now.addDays(-7)));

  db.exec("INSERT INTO drivers (code, name, phone, car_num) VALUES ('D001', '张师傅', '13900000001', '浙A12345')");
  db.exec("INSERT INTO drivers (code, name, phone, car_num) VALUES ('D002', '刘师傅', '13900000002', '浙A67890')");

  // now_price 6.5 is the same price the three demo orders below are billed at.
  db.exec("INSERT INTO price (id, code, now_price, market_price, sale_price, sale_start_date, sale_end_date, "
          "free_turntables, create_time) VALUES (1, 'P0001', 6.5, 7.2, 0, '', '', 1, ?)",
          {nowText});

  Coupons::grant(db, clock, Coupons::fresh(clock, kUserCode, "加油券 10元", 1000, 30));
  Coupons::grant(db, clock, Coupons::fresh(clock, kUserCode, "加油券 5元", 500, 30));

  const struct {
    int jumpWay;
    const char* title;
    const char* url;
    const char* cover;
  } adverts[] = {{1, "幸运转盘 天天有奖", "phone_toIosTurntable.do", "adv1.jpg"},
                 {1, "签到领积分", "phone_toIosSignRule.do", "adv2.jpg"},
                 {0, "安全加油 放心到家", "", "adv3.jpg"}};
  // Adverts with jump_way 1 carry a page URL; the one with jump_way 0 gets an empty URL.
  for (const auto& a : adverts)
    db.exec("INSERT INTO adverts (jump_way, title, url, cover, create_time) VALUES (?, ?, ?, ?, ?)",
            {std::int64_t(a.jumpWay), QString::fromUtf8(a.title), QString(a.url), QString(a.cover), nowText});

  const struct {
    const char* code;
    const char* title;
    const char* content;
  } news[] = {{"N001", "送油到家服务正式上线", "足不出户即可为爱车加满油，下单后专业司机准时送达。"},
              {"N002", "新用户注册即送加油券", "新用户注册即可获得加油券大礼包，快去“我的优惠券”查看吧。"},
              {"N003", "每日签到领积分", "每天签到可获得积分，积分可在商城兑换精美礼品。"},
              {"N004", "金豆可兑换积分", "金豆可按1:1兑换为积分，下单时金豆也可抵扣油费。"},
              {"N005", "预约加油更省心", "提前预约加油时间，司机按时上门服务。"}};
  // News items are dated one day apart, oldest first: N001 is 7200 minutes (five days) before now,
  // and each later item is 1440 minutes newer, so N005 is one day before now.
  int minutes = 60 * 24 * 5;
  for (const auto& n : news) {
    db.exec("INSERT INTO news (code, title, content, is_top, create_time) VALUES (?, ?, ?, 1, ?)",
            {QString(n.code), QString::fromUtf8(n.title), QString::fromUtf8(n.content),
             Clock::tenths(now.addSecs(-60 * minutes))});
    minutes -= 60 * 24;
  }

  const struct {
    const char* user;
    const char* order;
    int stars;
    const char* notes;
    const char* pics[3];
  } ratings[] = {{"U1002", "61500000000000001", 5, "送油很及时，师傅服务态度很好！", {"rate_1.jpg", "rate_2.jpg", ""}},
                 {"U1003", "61500000000000002", 4, "预约时间准时到达，油品不错。", {"rate_3.jpg", "", ""}},
                 {"U1002", "61500000000000003", 5, "第二次使用了，一如既往的好。", {"rate_2.jpg", "rate_3.jpg", "rate_1.jpg"}}};
  // Orders go back three, two and one day. The taking, oil and pay times of each order fall 5, 30
  // and 40 minutes after its order_time, and its rating is stamped an hour after it.
  int day = 3;
  for (const auto& r : ratings) {
    const QDateTime when = now.addDays(-day--);
    // order_total and cash_total of 19500 equal 30 litres at 6.5, multiplied by 100, matching the
    // fixed oil_price and oil_liter.
    db.exec("INSERT INTO orders (code, user_code, order_type, order_time, addr, latitude, longitude, state, oil_price, "
            "oil_liter, order_total, cash_total, trade_type, driver_code, driver_name, driver_phone, car_num, "
            "default_name, default_phone, taking_time, oil_time, pay_time, create_time) "
            "VALUES (?, ?, 0, ?, '杭州市西湖区文三路90号', '30.281000', '120.135000', 4, 6.5, 30, 19500, 19500, "
            "'MICROPAY', 'D001', '张师傅', '13900000001', '浙A12345', '客服专员', '4008123456', ?, ?, ?, ?)",
            {QString(r.order), QString(r.user), Clock::text(when), Clock::text(when.addSecs(300)),
             Clock::text(when.addSecs(1800)), Clock::text(when.addSecs(2400)), Clock::text(when)});
    // Each rating gives its star count to all three service scores. Empty strings fill the picture
    // slots for which a rating has no photo.
    db.exec("INSERT INTO ratings (order_code, user_code, driver_code, send_service, oils_service, global_service, "
            "notes, pic_name1, pic_name2, pic_name3, create_time) VALUES (?, ?, 'D001', ?, ?, ?, ?, ?, ?, ?, ?)",
            {QString(r.order), QString(r.user), std::int64_t(r.stars), std::int64_t(r.stars), std::int64_t(r.stars),
             QString::fromUtf8(r.notes), QString(r.pics[0]), QString(r.pics[1]), QString(r.pics[2]),
             Clock::tenths(when.addSecs(3600))});
  }
  return db.script("COMMIT");
}

}  // namespace server
