/*
 * Seeds the database with a lived-in history for the demo customer inside one transaction: extra
 * users and drivers, prices, saved addresses, coupons, orders in every state, ratings, sign-ins,
 * bean and points ledgers, points shop orders, adverts and news. Every statement goes through a
 * local exec that only records failure, so fill() always runs to the end and then commits or rolls
 * back once. All times are offsets from the clock's now. Orders, ratings and ledger lines are
 * collected and sorted by time before they are written, so row ids rise with creation times.
 */
#include "DemoShowcase.h"

#include <QDateTime>
#include <QString>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "Clock.h"
#include "Coupons.h"
#include "Database.h"
#include "DemoData.h"
#include "DemoPlaces.h"
#include "MallGoods.h"
#include "OrderRoutes.h"
#include "RewardRoutes.h"
#include "Users.h"

namespace server {
namespace {

// Durations in seconds, as QDateTime::addSecs takes them.
constexpr int kMinute = 60;
constexpr int kHour = 60 * kMinute;
constexpr int kDay = 24 * kHour;

QString u(const char* text) { return QString::fromUtf8(text); }

struct Driver {
  const char* code;
  const char* name;
  const char* phone;
  const char* car;
};

const Driver kDrivers[] = {{"D001", "张师傅", "13900000001", "浙A12345"},
                           {"D002", "刘师傅", "13900000002", "浙A67890"},
                           {"D003", "赵师傅", "13900000003", "浙A5F821"},
                           {"D004", "陈师傅", "13900000004", "浙AD0917"}};

// Returns null for a null code or an unknown one, and placeOrder treats that as an order with no
// driver.
const Driver* driver(const char* code) {
  for (const Driver& d : kDrivers)
    if (code && QString(d.code) == code) return &d;
  return nullptr;
}

// One ledger line, collected first and written in time order so that the
// newest-first lists read like a history.
struct LedgerLine {
  QDateTime when;
  // Selects Users::addBeans or Users::addIntegral when the ledger is applied.
  bool beans;  // else points
  // Signed: spending is negative. For example, a bean exchange of 20 gives -20 beans and +20
  // points.
  std::int64_t amount;
  const char* source;
  // Zero when no row stands behind the line, such as gifts and rating rewards.
  std::int64_t sourceId;
};

// A rater whose invitedBy equals the demo customer's code earns that customer an invitation gift
// of 20 beans, one hour after the rater joined.
struct Rater {
  const char* code;
  const char* phone;
  const char* name;
  const char* cover;
  const char* invitedBy;
  // Sets the account's creation time and, through the invitation gift, the time of that ledger
  // line.
  int joinedDaysAgo;
};

// Raters of the public feed: names of one, two, three, four characters and none.
const Rater kRaters[] = {
    {"U1004", "13800000003", "王", "avatar_4.jpg", "", 70},
    {"U1005", "13800000004", "陈晨", "avatar_5.jpg", "", 66},
    {"U1006", "13800000005", "张小凡", "", "U1001", 55},
    {"U1007", "13800000006", "欧阳明月", "avatar_6.jpg", "", 52},
    {"U1008", "13800000007", "", "", "", 48},
    {"U1009", "13800000008", "刘洋", "avatar_7.jpg", "U1001", 33},
    {"U1010", "13800000009", "孙悦", "", "U1001", 14},
    {"U1011", "13800000010", "何", "avatar_8.jpg", "", 40},
};

// Long notes used by one of the customer's own ratings and one public rating.
const char* const kLongReview1 =
    "说一下这次完整的使用体验吧，给还在犹豫要不要试试送油服务的朋友一个参考。[微笑]\n"
    "先说下单。我是晚上在家躺着下的预约单，选了第二天早上七点半，地址直接从常用地址里选的小区地下车库，"
    "备注里写了车位号和车牌。下单之后几分钟就有客服专员的电话显示在订单里，心里一下子就踏实了。\n"
    "再说送油。第二天七点二十左右，司机师傅打电话说已经到小区门口了，问我车库的入口在哪边。"
    "我下楼的时候油罐车已经停在车位旁边，车身很干净，师傅穿着工服、戴着手套，"
    "旁边还放了一个灭火器和一块防静电的垫子，看得出来是有规范流程的。[赞]\n"
    "加油过程大概五六分钟，师傅先让我确认油号，然后核对车牌，加完还把油箱盖周围擦了一遍。"
    "整个过程我就站在旁边看着，没有闻到什么油味，这点比我想象中好很多。\n"
    "然后说价格。这次用了一张十元的加油券，再加上当天的价格本来就比附近加油站便宜一点，"
    "算下来一箱油省了快二十块。关键是省了来回跑加油站、排队的时间，早上还能多睡半小时。[偷笑]\n"
    "付款也很方便，加完直接在手机上付了，订单里能看到加了多少升、单价多少、优惠了多少、实付多少，"
    "一目了然，开发票也可以找客服。\n"
    "最后说几个小建议：一是希望能在订单里实时看到油罐车的位置，现在虽然有位置页面，但是刷新不够勤；"
    "二是希望周末早上的预约时段能再多一些，七点半之前的时段很快就约满了；"
    "三是积分商城的东西可以再丰富一点，现在积分攒了不少，能兑换的东西有点少。\n"
    "总的来说非常满意，已经推荐给了同事和家里人，我爸第一次用也说比去加油站方便。"
    "以后就固定用这个了，也希望服务一直保持这个水准。[鼓掌][鼓掌] #送油到家# #真实体验#\n"
    "补充一下：后来又下了两次单，一次是公司楼下，一次是爸妈家小区，"
    "两次师傅都很准时，有一次下雨，师傅还专门带了雨棚，把加油口挡住，细节做得真好。[爱心]"
    "另外客服电话也很好打通，问了一次发票的事情，几分钟就处理好了。"
    "这种服务真的是越用越离不开，给满分！\n"
    "再补充一点关于安全的感受：很多人第一反应是送油上门会不会不安全，我也专门问了师傅。"
    "师傅说每辆油罐车都有专门的资质，车上配了静电接地线、灭火器和应急处理包，每次出车前都要检查一遍，"
    "加油的时候也会在车周围放上警示牌，不让无关的人靠近。听完这些，我心里就更踏实了。\n"
    "还有一个细节值得表扬：有一次我备注写错了车位号，师傅到了之后没有直接打电话催我，"
    "而是先在附近几个车位找了一圈，根据我备注里的车牌号找到了车，然后才打电话跟我确认能不能开始加油。"
    "这种替用户着想的态度，比什么广告都有说服力。[赞][爱心]\n"
    "以上就是我这一个多月使用下来的真实感受，写得比较啰嗦，希望对大家有帮助。";

const char* const kLongReview2 =
    "#冬季用车# 分享一下冬天用送油服务的感受，顺便说说自己踩过的坑。[可爱]\n"
    "杭州的冬天虽然不算特别冷，但是早上起来风很大，以前去加油站排队的时候站在外面真的很难受。"
    "今年开始用送油服务，最大的感受就是再也不用在寒风里等了。\n"
    "第一个坑：地址一定要写清楚。我第一次下单的时候只写了小区名字，没写几号楼，"
    "结果师傅在小区里转了好几圈才找到我的车。后来我把常用地址都存好，备注里写上车位号和车的颜色，"
    "之后每次都是直接到车旁边，非常顺利。\n"
    "第二个坑：预约时间要留余量。有一次我约了八点整，结果自己七点五十就要出门，"
    "只好临时打电话给师傅，好在师傅已经在路上了，提前了十分钟赶到。现在我都会约得比出门时间早半小时。\n"
    "第三个坑：金豆和优惠券不能同时用。一开始我以为可以叠加，下单的时候才发现只能选一种，"
    "后来摸清楚了规则：优惠券面额大的时候用券，平时就用金豆慢慢抵，金豆还可以换积分，积分能在商城兑换东西。[哈哈]\n"
    "说说服务本身：油品没有问题，车子跑起来和在大加油站加的一样，油耗也正常。"
    "师傅们都很专业，每次都会先确认油号再加油，加完会告诉你加了多少升，有什么问题当场就能说。"
    "油罐车看起来也比较新，车身上有明显的安全标识。\n"
    "价格方面，平时的价格比附近的加油站低一点，遇到特价活动的时候会更便宜，"
    "我一般会关注一下首页的价格，特价的那几天多加一点。[呲牙]\n"
    "再说说签到和积分：每天签到有积分，我基本每天早上顺手点一下，一个月下来也能攒不少，"
    "兑换过一瓶玻璃水和一个车载香薰，东西质量还不错，发货也快。\n"
    "最后给还没用过的朋友一点建议：先用新用户送的加油券试一次，感受一下整个流程，"
    "觉得好再常用。我身边已经有好几个同事在用了，大家的评价都挺好。"
    "希望以后能开通更多的区域，也希望晚上的配送时间能再延长一些，偶尔加班到很晚的时候也能用上。[赞][赞][赞]\n"
    "对了，还有一个小技巧：冬天早上最好提前一晚下预约单，因为早高峰前的时段特别抢手，"
    "我有两次都是晚上十点多才想起来下单，结果早上七点到八点的时段已经约满了，只能约到九点以后，"
    "那天只好先开车去公司，中午再让师傅送到公司楼下。好在公司的地址我也存成了常用地址，下单一点都不麻烦。\n"
    "另外想说说客服：有一次订单因为天气原因被取消了，客服很快就打电话过来解释，"
    "还帮我重新约了第二天的时间，态度非常好。取消的订单里用掉的优惠券也自动退回来了，"
    "这一点做得很贴心，没有让用户吃亏。[鼓掌]\n"
    "总之，推荐大家试一试，特别是家里有老人、平时不太方便自己去加油站的，真的能省不少事。";

// Scores for one rating plus up to three picture names. An empty picture name leaves that slot
// empty.
struct RatingText {
  const char* notes;
  int global, oils, send;
  const char* pics[3];
};

}  // namespace

// Returns false if BEGIN fails, if any statement run through exec fails (after a rollback), or if
// COMMIT fails.
bool DemoShowcase::fill(Database& db, const Clock& clock) {
  // Held for the whole function, so every statement below runs under the same guard.
  auto guard = db.guard();
  const QDateTime now = clock.now();
  const QString kUser = DemoData::kUserCode;
  // Nothing has been written yet, so a failed BEGIN simply returns.
  if (!db.script("BEGIN")) return false;
  bool ok = true;
  // A negative result marks the run as failed but does not stop it. Later statements still run,
  // and the rollback at the end discards them all.
  auto exec = [&](const char* sql, const std::vector<Database::Value>& args = {}) {
    if (db.exec(sql, args) < 0) ok = false;
  };
  // Negative seconds lie in the past. For example, at(-60 * kDay) is sixty days before now.
  auto at = [&](int seconds) { return now.addSecs(seconds); };
  // A time of day `daysAgo` days back (0 = today), at hh:mm.
  auto dayAt = [&](int daysAgo, int hh, int mm) { return QDateTime(now.date().addDays(-daysAgo), QTime(hh, mm)); };

  // --- the demo customer, his friends and the other raters -------------------
  exec("UPDATE users SET create_time = ? WHERE code = ?", {Clock::text(at(-60 * kDay)), kUser});
  // Moves the customer's existing ledger line with this source back to the account's new creation
  // time.
  exec("UPDATE bean_ledger SET create_time = ? WHERE user_code = ? AND source = ?",
       {Clock::tenths(at(-60 * kDay)), kUser, u("注册赠送")});
  // Ranks continue after the highest existing one. On an empty table COALESCE gives 0, so the
  // first rater gets rank 1.
  std::int64_t rank = db.scalar("SELECT COALESCE(MAX(rank), 0) FROM users");
  // Each rater gets the demo password hash, a zero balance and the next rank.
  for (const Rater& r : kRaters) {
    exec("INSERT INTO users (code, phone, pwd, person_name, cover, balance, rank, invited_by, create_time) "
         "VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?)",
         {QString(r.code), QString(r.phone), QString(DemoData::kPasswordMd5), u(r.name), QString(r.cover), ++rank,
          QString(r.invitedBy), Clock::text(at(-r.joinedDaysAgo * kDay))});
  }
  // Drivers are added only when their code is absent, so existing driver rows are kept.
  for (const Driver& d : kDrivers)
    if (db.scalar("SELECT COUNT(*) FROM drivers WHERE code = ?", {QString(d.code)}) == 0)
      exec("INSERT INTO drivers (code, name, phone, car_num) VALUES (?, ?, ?, ?)",
           {QString(d.code), u(d.name), QString(d.phone), u(d.car)});

  // --- price: today's price, the market price and a sale in a few days -------
  exec("UPDATE price SET now_price = ?, market_price = ?, sale_price = ?, sale_start_date = ?, sale_end_date = ?, "
       "free_turntables = ? WHERE id = 1",
       {kNowPrice, kMarketPrice, kSalePrice, now.date().addDays(kSaleStartsInDays).toString("yyyy-MM-dd"),
        now.date().addDays(kSaleStartsInDays + kSaleDays - 1).toString("yyyy-MM-dd"), std::int64_t(kFreeTurntables)});

  // --- common addresses -------------------------------------------------------
  {
    // Paired by index with DemoPlaces::addresses(), which returns five places.
    const char* remarks[] = {"小区东门进，6幢楼下", "地面停车场靠近入口", "地下停车场B1层C区", "东门访客车位", "地下车库B2-118"};
    // Days since each address was saved, oldest first in the same order. Parents was saved 58 days
    // ago and home 5 days ago.
    const int ages[] = {58, 50, 40, 20, 5};
    int i = 0;
    // The index i walks both arrays, so their length must match the number of addresses returned.
    for (const DemoPlace* p : DemoPlaces::addresses()) {
      exec("INSERT INTO addresses (user_code, latitude, longitude, addr, remark, create_time) VALUES (?, ?, ?, ?, ?, ?)",
           {kUser, p->lat, p->lng, p->addr, u(remarks[i]), Clock::text(at(-ages[i] * kDay))});
      ++i;
    }
  }

  // --- coupons ------------------------------------------------------------------
  auto coupon = [&](const char* title, std::int64_t amount, const char* logo, const QDateTime& begin,
                    const QDateTime& end, int state) {
    Coupons::Grant g{kUser, u(title), amount, QString(logo), Clock::tenths(begin), Clock::tenths(end), state};
    // grant returns the new coupon's code, which identifies the row whose creation time is moved
    // to the coupon's start.
    const QString code = Coupons::grant(db, clock, g);
    exec("UPDATE coupons SET create_time = ? WHERE code = ?", {Clock::tenths(begin), code});
    return code;
  };
  // untilDay(n) is the last second of the day n days from today. untilDay(-3) is 23:59:59 three
  // days ago, and untilDay(58) is 23:59:59 fifty-eight days ahead.
  const QDateTime startOfToday(now.date(), QTime(0, 0));
  auto untilDay = [&](int days) { return QDateTime(now.date().addDays(days), QTime(23, 59, 59)); };
  // Expired ones first (oldest), then used ones (their orders below), then usable.
  coupon("夏日清凉加油券 12元", 1200, "coupon_summer.png", startOfToday.addDays(-120), untilDay(-60), 3);
  coupon("国庆出行加油券 10元", 1000, "coupon_fuel.png", startOfToday.addDays(-75), untilDay(-20), 0);
  coupon("会员日专享 5元", 500, "coupon_member.png", startOfToday.addDays(-33), untilDay(-3), 0);
  // Amounts are in hundredths, as order totals are, so 2000 goes with a title of 20.
  coupon("满200减20 加油券", 2000, "coupon_fuel.png", startOfToday.addDays(-2), untilDay(58), 0);
  coupon("周末加油券 8元", 800, "coupon_weekend.png", startOfToday.addDays(-1), untilDay(12), 0);
  coupon("洗车抵用券 15元", 1500, "coupon_wash.png", startOfToday, untilDay(30), 0);
  coupon("新春加油红包 30元", 3000, "coupon_gift.png", startOfToday, untilDay(45), 0);

  // --- orders -------------------------------------------------------------------
  struct DemoOrder {
    const char* user;
    const char* place;
    // Values used below: 0 to 2 are in progress, 3 is delivered, 4 is rated and 6 is cancelled.
    int state;
    QDateTime created;
    QDateTime booked;  // null for an order to refuel now
    int discount;      // 0 none, 1 coupon, 2 beans, 3 sale
    // Written only for paid orders (states 3 and 4). Other orders store 0 liters.
    double liters;
    const char* trade;
    const char* driver;
    // Cancelled orders use 0 for a cancellation by the customer and 1 for one by the service.
    int closeIdentity;
    int closeAfter;  // cancelled: seconds after creation
    const char* remark;
    // When set, placeOrder grants a coupon with this title and couponAmount in state 1 and links
    // it to the order.
    const char* couponTitle;
    std::int64_t couponAmount;
    // Upper limit on the beans spent. The actual amount is capped by what the coupon leaves of the
    // total.
    std::int64_t beans;
  };
  // A null time, marking orders to refuel now.
  const QDateTime none;
  auto minutesAgo = [&](int minutes) { return at(-minutes * kMinute); };
  // On the way for a booked time a little before now, on a five-minute mark.
  const QDateTime justBooked = QDateTime::fromSecsSinceEpoch((at(-15 * kMinute).toSecsSinceEpoch() / 300) * 300);
  // dayAt with -1 gives a time tomorrow, so those orders are booked for the next day.
  const DemoOrder demoOrders[] = {
      // in progress: waiting, accepted, on the way
      {"U1001", "home", 0, minutesAgo(6), none, 0, 0, "", nullptr, 0, 0, "车停在地下二层B区，白色轿车", nullptr, 0, 0},
      {"U1001", "office", 0, minutesAgo(40), dayAt(-1, 9, 30), 1, 0, "", nullptr, 0, 0, "", "加油券 满100减10", 1000, 0},
      {"U1001", "gym", 1, minutesAgo(25), none, 2, 0, "", "D002", 0, 0, "白色SUV 浙A8K2M6", nullptr, 0, 0},
      {"U1001", "parents", 1, dayAt(1, 20, 15), dayAt(-1, 8, 0), 0, 0, "", "D003", 0, 0, "老人接电话，请多打几次", nullptr, 0, 0},
      {"U1001", "mall", 2, minutesAgo(50), none, 0, 0, "", "D001", 0, 0, "", nullptr, 0, 0},
      {"U1001", "park", 2, dayAt(2, 19, 0), justBooked, 1, 0, "", "D004", 0, 0, "东门停车场", "周末加油券 5元", 500, 0},
      // delivered, to rate
      {"U1001", "home", 3, dayAt(1, 18, 20), none, 1, 40, "MICROPAY", "D001", 0, 0, "", "新用户加油券 10元", 1000, 0},
      {"U1001", "office", 3, dayAt(3, 21, 10), dayAt(2, 8, 30), 2, 35.5, "ZFB-MICROPAY", "D002", 0, 0, "", nullptr, 0, 120},
      {"U1001", "school", 3, dayAt(3, 16, 40), none, 0, 28, "OFFLINE", "D003", 0, 0, "接孩子时顺便加", nullptr, 0, 0},
      {"U1001", "hospital", 3, dayAt(5, 20, 5), dayAt(4, 9, 0), 3, 45, "MICROPAY", "D004", 0, 0, "", nullptr, 0, 0},
      // rated
      {"U1001", "home", 4, dayAt(6, 12, 30), none, 0, 42, "MICROPAY", "D001", 0, 0, "", nullptr, 0, 0},
      {"U1001", "office", 4, dayAt(10, 22, 0), dayAt(9, 8, 0), 1, 38, "ZFB-MICROPAY", "D002", 0, 0, "", "满150减15 加油券", 1500, 0},
      {"U1001", "parents", 4, dayAt(12, 15, 45), none, 0, 30, "OFFLINE", "D003", 0, 0, "", nullptr, 0, 0},
      {"U1001", "mall", 4, dayAt(17, 19, 30), dayAt(16, 10, 30), 3, 50, "MICROPAY", "D004", 0, 0, "", nullptr, 0, 0},
      {"U1001", "gym", 4, dayAt(20, 18, 10), none, 2, 25.5, "MICROPAY", "D001", 0, 0, "", nullptr, 0, 80},
      {"U1001", "home", 4, dayAt(26, 21, 0), dayAt(25, 7, 30), 0, 44, "ZFB-MICROPAY", "D002", 0, 0, "", nullptr, 0, 0},
      {"U1001", "library", 4, dayAt(31, 14, 20), none, 1, 36, "MICROPAY", "D003", 0, 0, "", "周年庆加油券 8元", 800, 0},
      {"U1001", "hotel", 4, dayAt(38, 11, 5), none, 0, 20, "OFFLINE", "D001", 0, 0, "", nullptr, 0, 0},
      // cancelled by the customer (close_identity 0) and by the service (1)
      {"U1001", "mall", 6, dayAt(5, 13, 10), none, 0, 0, "", nullptr, 0, 4 * kMinute, "", nullptr, 0, 0},
      {"U1001", "office", 6, dayAt(9, 20, 0), dayAt(8, 9, 0), 0, 0, "", "D001", 0, 2 * kHour, "", nullptr, 0, 0},
      {"U1001", "park", 6, dayAt(11, 17, 35), none, 0, 0, "", nullptr, 1, 25 * kMinute, "", nullptr, 0, 0},
      {"U1001", "hotel", 6, dayAt(16, 18, 0), dayAt(15, 10, 0), 0, 0, "", "D002", 1, 3 * kHour, "", nullptr, 0, 0},
  };

  // Bean and points moves from every section, applied in time order at the very end.
  std::vector<LedgerLine> ledger;
  std::vector<std::pair<QString, QDateTime>> ratedOrders;  // demo customer's rated orders and their pay times
  // Makes order codes differ even when two orders share a creation millisecond.
  int seq = 0;
  auto placeOrder = [&](const DemoOrder& s) -> QString {
    const QDateTime& created = s.created;
    const bool booked = !s.booked.isNull();
    const QDateTime orderTime = booked ? s.booked : created;
    // The code is "6", then the creation time in milliseconds, then (seq * 37) % 1000 without
    // padding. The first order ends in 37, the second in 74 and the twenty-eighth in 36.
    const QString code = QStringLiteral("6%1%2").arg(created.toMSecsSinceEpoch()).arg((++seq * 37) % 1000);
    const DemoPlace& place = DemoPlaces::at(s.place);
    // A discount of 3 pays the sale price. Every other order pays today's price.
    const double price = s.discount == 3 ? kSalePrice : kNowPrice;
    QString cardCode;
    if (s.couponTitle) {
      // Valid from ten days before the order to twenty days after it, so the order always falls
      // inside its validity.
      cardCode = coupon(s.couponTitle, s.couponAmount, "coupon_fuel.png", created.addDays(-10), created.addDays(20), 1);
    }
    const Driver* d = driver(s.driver);
    QDateTime taking, oil, pay;
    // Taking time is 12 minutes after creation for booked orders and 4 minutes after for immediate
    // ones, and exists only when a driver is set.
    if (d) taking = created.addSecs(booked ? 12 * kMinute : 4 * kMinute);
    // For booked orders, refuelling starts 8 minutes before the booked time. Otherwise it starts
    // 14 minutes after taking.
    if (s.state >= 2 && s.state <= 4) oil = booked ? orderTime.addSecs(-8 * kMinute) : taking.addSecs(14 * kMinute);
    // Payment follows refuelling by 22 minutes, only for delivered and rated orders.
    if (s.state == 3 || s.state == 4) pay = oil.addSecs(22 * kMinute);
    double total = 0, card = 0, beans = 0;
    if (!pay.isNull()) {
      // In hundredths: 40 liters at a price of 7.5 gives round(40 * 7.5 * 100) = 30000. The coupon
      // then takes min(total, couponAmount), and beans take what is left, up to s.beans. With
      // beans 80 and no coupon, bean_total is 80 and cash is the total minus 80.
      total = std::round(s.liters * price * 100.0);
      card = std::min<double>(total, static_cast<double>(s.couponAmount));
      beans = std::min<double>(total - card, static_cast<double>(s.beans));
    }
    // Trade type is stored only once paid. Driver fields are empty without a driver, coordinates
    // are text with six decimals, and close_time exists only for cancelled orders at creation plus
    // closeAfter.
    exec("INSERT INTO orders (code, user_code, order_type, order_time, addr, latitude, longitude, remark, discount_type, "
         "card_code, state, oil_price, oil_liter, order_total, cash_total, bean_total, card_total, trade_type, "
         "driver_code, driver_name, driver_phone, car_num, default_name, default_phone, taking_time, oil_time, pay_time, "
         "close_identity, close_time, create_time) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {code, QString(s.user), std::int64_t(booked ? 1 : 0), Clock::text(orderTime), place.addr,
          QString::number(place.lat, 'f', 6), QString::number(place.lng, 'f', 6), u(s.remark), std::int64_t(s.discount),
          cardCode, std::int64_t(s.state), price, pay.isNull() ? 0.0 : s.liters, total, total - card - beans, beans, card,
          QString(pay.isNull() ? "" : s.trade), QString(d ? d->code : ""), d ? u(d->name) : QString(),
          QString(d ? d->phone : ""), d ? u(d->car) : QString(), u(OrderRoutes::kDefaultName),
          QString(OrderRoutes::kDefaultPhone), d ? Clock::text(taking) : QString(),
          oil.isNull() ? QString() : Clock::text(oil), pay.isNull() ? QString() : Clock::text(pay),
          std::int64_t(s.closeIdentity), s.state == 6 ? Clock::text(created.addSecs(s.closeAfter)) : QString(),
          Clock::text(created)});
    // Read right after the insert, so it is this order's id and serves as the source id of its
    // bean line.
    const std::int64_t id = db.lastInsertId();
    // Bean spending is logged as a negative line at the payment time.
    if (beans > 0) ledger.push_back({pay, true, -static_cast<std::int64_t>(beans), "加油抵扣", id});
    // Only the demo customer's rated orders get the customer's own ratings below. Orders placed
    // later for other raters pass through here too but are not collected.
    if (s.state == 4 && QString(s.user) == kUser) ratedOrders.push_back({code, pay});
    return code;
  };
  // Written oldest first so that the newest-first lists show them as they happened.
  std::vector<const DemoOrder*> byTime;
  for (const DemoOrder& s : demoOrders) byTime.push_back(&s);
  // Stable sort, so orders created at the same moment keep their table order. That order also
  // fixes seq and the row ids.
  std::stable_sort(byTime.begin(), byTime.end(),
                   [](const DemoOrder* a, const DemoOrder* b) { return a->created < b->created; });
  for (const DemoOrder* s : byTime) placeOrder(*s);

  // --- ratings --------------------------------------------------------------------
  const RatingText ownTexts[] = {
      {"预约了早上七点，师傅六点五十就在楼下等了[鼓掌] #准时#", 5, 5, 5, {"rate_4.jpg", "", ""}},
      {"用金豆抵扣了一点，积少成多[偷笑]", 4, 5, 4, {"", "", ""}},
      {kLongReview1, 5, 5, 5, {"rate_5.jpg", "rate_6.jpg", "rate_1.jpg"}},
      {"", 5, 4, 5, {"rate_7.jpg", "rate_8.jpg", ""}},
      {"下雨天不想出门，手机下个单油就送到楼下了，太方便了[哈哈] #雨天加油#", 5, 5, 4, {"rate_9.jpg", "", ""}},
      {"油品没问题，跑了一趟高速，动力很足。", 4, 4, 4, {"", "", ""}},
      {"第一次用送油服务，本来还担心安全问题，结果师傅操作特别规范，还带了灭火器[微笑]", 5, 5, 5, {"rate_2.jpg", "rate_3.jpg", ""}},
      {"师傅很准时，加完油还帮我把油箱盖擦干净了[赞][赞] #送油到家#", 5, 5, 5, {"rate_6.jpg", "rate_4.jpg", "rate_9.jpg"}},
  };
  // ratedOrders is oldest first; texts are listed newest first.
  std::vector<std::pair<QDateTime, std::function<void()>>> ratingWrites;
  // The table holds eight rated orders for the customer and there are eight texts. Any surplus on
  // either side is dropped.
  for (size_t i = 0; i < ratedOrders.size() && i < std::size(ownTexts); ++i) {
    // Reversed: the oldest rated order gets the last text, and the newest gets the first.
    const RatingText& t = ownTexts[std::size(ownTexts) - 1 - i];
    const auto& [code, pay] = ratedOrders[i];
    // Rated two hours after payment, plus seven minutes per position, so no two ratings share a
    // time.
    const QDateTime when = pay.addSecs(2 * kHour + static_cast<int>(i) * 7 * kMinute);
    // db, exec and kUser are captured by reference, and fill() runs every write before it returns.
    // The driver code is read back from the order row just written.
    ratingWrites.push_back({when, [&, code, when, t] {
                              const QString driverCode =
                                  db.row("SELECT driver_code FROM orders WHERE code = ?", {code}).value("driver_code").toString();
                              exec("INSERT INTO ratings (order_code, user_code, driver_code, send_service, oils_service, "
                                   "global_service, notes, pic_name1, pic_name2, pic_name3, create_time) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                   {code, kUser, driverCode, std::int64_t(t.send), std::int64_t(t.oils),
                                    std::int64_t(t.global), u(t.notes), QString(t.pics[0]), QString(t.pics[1]),
                                    QString(t.pics[2]), Clock::tenths(when)});
                            }});
    // Each own rating earns 10 beans at the rating time.
    ledger.push_back({when, true, 10, "评价奖励", 0});
  }

  struct OtherRating {
    const char* user;
    const char* place;
    const char* driver;
    int daysAgo;
    RatingText text;
  };
  const OtherRating others[] = {
      {"U1004", "hotel", "D002", 44, {"公司楼下直接加油，省了排队的时间[呲牙]", 5, 5, 5, {"", "", ""}}},
      {"U1005", "garden", "D001", 36, {"给老爸的车加的油，他说服务比加油站还好[爱心][爱心]", 5, 5, 5, {"rate_2.jpg", "", ""}}},
      {"U1011", "school", "D003", 34, {"第三次下单了，每次都很顺利。", 4, 4, 5, {"", "", ""}}},
      {"U1007", "park", "D004", 29, {kLongReview2, 5, 4, 5, {"rate_8.jpg", "rate_1.jpg", ""}}},
      {"U1006", "library", "D002", 27, {"#周末加油# 周末带娃出去玩，出门前加满，舒服[可爱]", 5, 5, 4, {"rate_3.jpg", "rate_7.jpg", "rate_5.jpg"}}},
      {"U1008", "hospital", "D001", 23, {"匿名说一句：价格比附近加油站便宜[赞]", 4, 4, 4, {"", "", ""}}},
      {"U1009", "mall", "D003", 21, {"司机师傅很有耐心，找不到车位还打电话跟我确认[微笑] #服务好#", 5, 5, 5, {"rate_4.jpg", "", ""}}},
      {"U1002", "gym", "D004", 18, {"特价活动的时候加的，一箱省了二十多块[鼓掌] #特价加油#", 5, 5, 4, {"rate_9.jpg", "rate_2.jpg", ""}}},
      {"U1010", "home", "D002", 15, {"[哈哈][哈哈]懒人福音", 5, 5, 5, {"", "", ""}}},
      {"U1003", "office", "D001", 13, {"女生不太会自己加油，这个服务太贴心了[爱心]", 5, 5, 5, {"rate_6.jpg", "", ""}}},
      {"U1004", "hotel", "D003", 10, {"晚上九点下的单，没想到也能送[偷笑]", 4, 5, 4, {"rate_7.jpg", "rate_3.jpg", ""}}},
      {"U1005", "garden", "D004", 8, {"西湖区这边送得很快，二十分钟左右。#西湖区# #送油到家#", 5, 4, 5, {"", "", ""}}},
      {"U1006", "library", "D001", 4, {"油罐车很干净，师傅穿着工服，很专业[赞]", 5, 5, 5, {"rate_5.jpg", "rate_8.jpg", "rate_4.jpg"}}},
      {"U1009", "mall", "D002", 1, {"用优惠券便宜了10块，推荐给同事了[呲牙]", 4, 5, 4, {"rate_1.jpg", "", ""}}},
  };
  for (const OtherRating& o : others) {
    // The hour is 9 + daysAgo % 11 and the minute is daysAgo * 7 % 60. For 44 days ago that gives
    // 9 + 0 and 308 % 60 = 8, so the time is 09:08.
    const QDateTime created = dayAt(o.daysAgo, 9 + o.daysAgo % 11, (o.daysAgo * 7) % 60);
    // 30 + daysAgo % 17 liters, so 44 days ago gives 30 + 10 = 40. These are immediate orders with
    // no discount.
    const DemoOrder order{o.user, o.place, 4, created, none, 0, 30.0 + o.daysAgo % 17, "MICROPAY", o.driver, 0, 0, "",
                          nullptr, 0, 0};
    // Goes through placeOrder like the customer's orders, so codes, seq and row ids keep counting
    // from there.
    const QString code = placeOrder(order);
    const QDateTime when = created.addSecs(3 * kHour);
    const RatingText t = o.text;
    const QString user = o.user;
    // Unlike the customer's ratings, the driver code comes from the table, not from the stored
    // order.
    ratingWrites.push_back({when, [&, code, when, t, user, driverCode = QString(o.driver)] {
                              exec("INSERT INTO ratings (order_code, user_code, driver_code, send_service, oils_service, "
                                   "global_service, notes, pic_name1, pic_name2, pic_name3, create_time) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                   {code, user, driverCode, std::int64_t(t.send), std::int64_t(t.oils),
                                    std::int64_t(t.global), u(t.notes), QString(t.pics[0]), QString(t.pics[1]),
                                    QString(t.pics[2]), Clock::tenths(when)});
                            }});
  }
  // Both kinds of ratings are written together in time order, so rating ids follow their creation
  // times.
  std::stable_sort(ratingWrites.begin(), ratingWrites.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& w : ratingWrites) w.second();

  // --- sign-ins up to yesterday -------------------------------------------------------
  const int signDays[] = {22, 19, 16, 13, 11, 10, 8, 7, 6, 5, 4, 3, 2, 1};
  // Bumped by seven before each use, giving minutes 10, 17, 24 and so on, wrapping at 60. The hour
  // is 7 + daysAgo % 3, so 22 days ago gives 08:10.
  int minute = 3;
  for (int daysAgo : signDays) {
    const QDateTime when = dayAt(daysAgo, 7 + daysAgo % 3, (minute += 7) % 60);
    exec("INSERT INTO signins (user_code, day, integral, create_time) VALUES (?, ?, ?, ?)",
         {kUser, when.date().toString("yyyy-MM-dd"), std::int64_t(RewardRoutes::kSignInPoints), Clock::text(when)});
    // The points line points at the sign-in row just inserted.
    ledger.push_back({when, false, RewardRoutes::kSignInPoints, "每日签到", db.lastInsertId()});
  }

  // --- bean gifts -----------------------------------------------------------------------
  for (const Rater& r : kRaters)
    if (QString(r.invitedBy) == kUser) ledger.push_back({at(-r.joinedDaysAgo * kDay + kHour), true, 20, "邀请好友", 0});
  // Fixed gifts at fixed times of day, with no source row.
  ledger.push_back({dayAt(45, 10, 0), true, 300, "新春活动赠送", 0});
  ledger.push_back({dayAt(41, 20, 15), true, 50, "幸运转盘", 0});
  ledger.push_back({dayAt(19, 21, 40), true, 100, "幸运转盘", 0});

  // --- exchanges of beans for points ------------------------------------------------------
  {
    // Each exchange turns beans into the same number of points, 1:1, and is paired with days[i].
    const int amounts[] = {20, 30, 50, 20, 40, 30, 20, 50, 30, 20, 30, 20};
    const int days[] = {40, 37, 34, 30, 27, 24, 21, 17, 12, 9, 5, 2};
    for (size_t i = 0; i < std::size(amounts); ++i) {
      // The hour is 12 + i % 8 and the minute is i * 11 % 60. For example, i = 3 gives 15:33,
      // thirty days ago.
      const QDateTime when = dayAt(days[i], 12 + static_cast<int>(i) % 8, (static_cast<int>(i) * 11) % 60);
      exec("INSERT INTO exchanges (user_code, bean, integral, create_time) VALUES (?, ?, ?, ?)",
           {kUser, std::int64_t(amounts[i]), std::int64_t(amounts[i]), Clock::tenths(when)});
      const std::int64_t id = db.lastInsertId();
      // Both lines share the exchange's id and time. The stable sort keeps the bean debit before
      // the points credit.
      ledger.push_back({when, true, -amounts[i], "兑换积分", id});
      ledger.push_back({when, false, amounts[i], "金豆兑换", id});
    }
  }

  // --- points shop orders -------------------------------------------------------------------
  {
    const struct {
      const char* goods;
      int daysAgo;
      int state;
    } bought[] = {{"G002", 28, 2}, {"G003", 16, 2}, {"G001", 3, 1}};
    for (const auto& b : bought) {
      // Codes the shop doesn't know are skipped, so no order and no ledger line is written for
      // them.
      const MallGood* g = MallGoods::find(b.goods);
      if (!g) continue;
      const QDateTime when = dayAt(b.daysAgo, 19, 30);
      exec("INSERT INTO mall_orders (user_code, goods_code, points, state, create_time) VALUES (?, ?, ?, ?, ?)",
           {kUser, QString(g->code), std::int64_t(g->points), std::int64_t(b.state), Clock::text(when)});
      // Deducts the goods' price in points at the purchase time.
      ledger.push_back({when, false, -g->points, "积分商城兑换", db.lastInsertId()});
    }
  }

  // Stable, so lines with equal times keep the order in which they were collected.
  std::stable_sort(ledger.begin(), ledger.end(), [](const LedgerLine& a, const LedgerLine& b) { return a.when < b.when; });
  for (const LedgerLine& l : ledger) {
    if (l.beans) Users::addBeans(db, kUser, l.amount, u(l.source), l.sourceId, Clock::tenths(l.when));
    else Users::addIntegral(db, kUser, l.amount, u(l.source), l.sourceId, Clock::tenths(l.when));
  }

  // --- adverts and news ------------------------------------------------------------------------
  {
    const struct {
      int jumpWay;
      const char* title;
      const char* url;
      const char* cover;
    } adverts[] = {{2, "邀请好友 各得20金豆", "phone_toIosNewsInfo.do?code=N007", "adv5.jpg"},
                   {1, "冬季用车 安心加油", "phone_toIosNewsInfo.do?code=N006", "adv4.jpg"}};
    // Both adverts are dated one day ago.
    for (const auto& a : adverts)
      exec("INSERT INTO adverts (jump_way, title, url, cover, create_time) VALUES (?, ?, ?, ?, ?)",
           {std::int64_t(a.jumpWay), u(a.title), QString(a.url), QString(a.cover), Clock::text(at(-kDay))});
  }
  {
    const struct {
      const char* code;
      const char* title;
      const char* content;
    } news[] = {
        {"N001", nullptr,
         "足不出户即可为爱车加满油：在首页点击“立即加油”，选择加油地址，专业司机驾驶油罐车准时送达。\n"
         "所有油品均来自正规油库，每车配备灭火器和防静电设备，加油全程规范操作。\n"
         "目前服务覆盖杭州市西湖区全域，每天7:00至22:00均可下单。"},
        {"N002", nullptr,
         "新用户注册即可获得加油券大礼包：10元加油券和5元加油券各一张，另送30金豆。\n"
         "加油券可在“我的优惠券”中查看，下单时选择优惠券即可抵扣油费。\n"
         "每笔订单可使用一张优惠券，优惠券不能与金豆同时使用。"},
        {"N003", nullptr,
         "每天打开首页点击“签到”即可领取5积分，签到以自然日计算。\n"
         "积分可以在积分商城兑换洗车券、玻璃水、车载香薰等精美礼品。\n"
         "坚持签到，积分越攒越多！"},
        {"N004", nullptr,
         "金豆可按1:1兑换为积分，在“我的-金豆”中点击“兑换积分”即可。\n"
         "下单时也可以选择使用金豆抵扣油费，1金豆抵扣0.01元。\n"
         "邀请好友、评价订单、参与幸运转盘都可以获得金豆。"},
        {"N005", nullptr,
         "提前预约加油时间，司机按时上门服务，出门前油箱已经加满。\n"
         "预约时间可选今天起七天内的任意时段，预约成功后可在订单中查看指派的客服专员。\n"
         "如需修改时间，可取消订单后重新预约。"},
        {"N006", "冬季车辆保养与加油小贴士",
         "冬季气温低，车辆启动前建议原地热车30秒到1分钟，再低速行驶一段距离。\n"
         "油箱尽量保持半箱以上的油量，可以减少油箱内壁凝结水汽，保护油路。\n"
         "玻璃水请及时更换为防冻型，积分商城即可兑换。\n"
         "冬季早高峰前下单的用户较多，建议提前一天预约早上的加油时间。"},
        {"N007", "邀请好友注册，双方各得20金豆",
         "在“我的-我的邀请码”中找到您的专属邀请码，分享给好友。\n"
         "好友注册时填写您的邀请码，注册成功后您将获得20金豆，好友也将获得新用户礼包。\n"
         "邀请人数不设上限，金豆可抵扣油费或兑换积分。"},
        {"N008", "西湖区夜间配送时间延长至22点",
         "为满足更多用户的加油需求，自本周起西湖区的配送时间延长至每天22:00。\n"
         "21:00以后下单的订单将由夜间班组配送，请在备注中写清楚车辆位置和车牌号。\n"
         "感谢大家一直以来的支持！"},
    };
    // Titled items are added as top news dated 4, 3 and 2 days ago, in table order. Untitled ones
    // only replace the content of an existing row with that code and add nothing if there is none.
    int daysAgo = 4;
    for (const auto& n : news) {
      if (n.title) {
        exec("INSERT INTO news (code, title, content, is_top, create_time) VALUES (?, ?, ?, 1, ?)",
             {QString(n.code), u(n.title), u(n.content), Clock::tenths(at(-daysAgo-- * kDay))});
      } else {
        exec("UPDATE news SET content = ? WHERE code = ?", {u(n.content), QString(n.code)});
      }
    }
  }

  // Any failed exec discards the whole run. Otherwise the result of COMMIT decides the return
  // value.
  if (!ok) {
    db.script("ROLLBACK");
    return false;
  }
  return db.script("COMMIT");
}

}  // namespace server
