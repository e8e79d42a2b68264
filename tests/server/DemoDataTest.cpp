// The full demo that orvane-server starts with: every list of the app has
// consistent, real-looking content for the demo customer.
#include <QDateTime>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "DemoImages.h"
#include "DemoPlaces.h"
#include "DemoShowcase.h"
#include "MallGoods.h"
#include "ServerFixture.h"
#include "TankerPage.h"
#include "home/HomeVC.h"
#include "ui/views/Metrics.h"

namespace server::test {
namespace {

class DemoDataTest : public ServerFixture {
 protected:
  // Every test of this class runs with Options::Demo::Full selected through the fixture's demo_
  // member.
  DemoDataTest() { demo_ = Options::Demo::Full; }

  // Every page of a paged list, first page first.
  std::vector<QJsonArray> pages(const std::string& endpoint, Params params) {
    std::vector<QJsonArray> out;
    // Asks pages 1 to 19 at most and stops at the first empty page, or after a page of fewer than
    // 10 rows, which is taken as the last; 25 rows come back as pages of 10, 10 and 5 without a
    // fourth request, while exactly 20 rows cost one extra, empty request and still give two
    // pages.
    for (int page = 1; page < 20; ++page) {
      // params is a copy, so setting "page" leaves the caller's map untouched.
      params["page"] = std::to_string(page);
      const QJsonArray one = list(endpoint, params);
      if (one.isEmpty()) break;
      out.push_back(one);
      if (one.size() < 10) break;
    }
    return out;
  }
  static QJsonArray joined(const std::vector<QJsonArray>& pages) {
    // Concatenates the pages in their order, so the endpoint's own row order is kept.
    QJsonArray all;
    for (const QJsonArray& p : pages)
      for (const QJsonValue& v : p) all.append(v);
    return all;
  }
  QJsonArray orders(const std::string& state) {
    return joined(pages("phonec_queryUserOrder.do", {{"state", state}, {"user_code", kDemoUser}}));
  }
  std::string html(const std::string& page, const Params& params) {
    auto res = get("/orvn/" + page, params);
    EXPECT_TRUE(res) << page;
    // With no response at all it returns an empty body, so the caller's contains() and shows()
    // checks fail instead of reading a null result.
    if (!res) return {};
    EXPECT_EQ(res->status, 200) << page;
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/html;charset=UTF-8") << page;
    return res->body;
  }
  static bool contains(const std::string& body, const QString& text) {
    // A plain byte search of the UTF-8 encoding, so Chinese text matches as the page wrote it.
    return body.find(text.toStdString()) != std::string::npos;
  }
  // The element with `id` holds exactly `text`.
  static bool shows(const std::string& body, const QString& id, const QString& text) {
    // Captures the text between the first tag carrying this id and the next '<'; text nested
    // inside a child tag is not seen, and the id is escaped so any regex characters in it match
    // literally.
    const QRegularExpression element("id=\"" + QRegularExpression::escape(id) + "\"[^>]*>([^<]*)<");
    const auto m = element.match(QString::fromStdString(body));
    return m.hasMatch() && m.captured(1) == text;
  }
  // Fetches a served image by its full URL or bare name; checks its type and decodes it.
  QImage image(const QString& urlOrName, const char* expectedType = nullptr) {
    // A full URL is cut to its path and fetched through the fixture's client whatever host it
    // names; a bare name is looked for under /orvn/img_small/.
    const QString path = urlOrName.startsWith("http") ? QUrl(urlOrName).path() : "/orvn/img_small/" + urlOrName;
    auto res = client_->Get(path.toStdString());
    EXPECT_TRUE(res) << path.toStdString();
    if (!res) return {};
    EXPECT_EQ(res->status, 200) << path.toStdString();
    const std::string type = res->get_header_value("Content-Type");
    // Without an expectedType, the type is taken from the extension: .png must be image/png,
    // anything else image/jpeg.
    const std::string wanted = expectedType ? expectedType : (path.endsWith(".png") ? "image/png" : "image/jpeg");
    EXPECT_EQ(type, wanted) << path.toStdString();
    QImage decoded;
    // The decoder is chosen from the served Content-Type, not from the name.
    EXPECT_TRUE(decoded.loadFromData(QByteArray::fromStdString(res->body), type == "image/png" ? "PNG" : "JPG"))
        << path.toStdString();
    return decoded;
  }
  // A drawn picture, not a flat fill: many colours and a spread of brightness.
  static void expectPicture(const QImage& image, const QString& name) {
    ASSERT_FALSE(image.isNull()) << name.toStdString();
    QSet<QRgb> colours;
    int darkest = 255, brightest = 0;
    // Samples every fourth pixel in each direction; masking with 0xF0F0F0 keeps the top four bits
    // of each colour channel and drops alpha, so near-identical shades count as one colour.
    for (int y = 0; y < image.height(); y += 4)
      for (int x = 0; x < image.width(); x += 4) {
        const QRgb c = image.pixel(x, y);
        colours.insert(c & 0xF0F0F0);
        darkest = std::min(darkest, qGray(c));
        brightest = std::max(brightest, qGray(c));
      }
    // A flat fill, or a faint gradient of a single hue, fails either the more-than-12-colours
    // check or the more-than-80-grey-levels spread.
    EXPECT_GT(colours.size(), 12) << name.toStdString();
    EXPECT_GT(brightest - darkest, 80) << name.toStdString();
  }
};

TEST_F(DemoDataTest, EveryOrderTabHasSeveralOrdersOfItsKinds) {
  // The "-1" tab gathers every order still in progress, which here covers states 0, 1 and 2 of
  // both order types.
  const QJsonArray inProgress = orders("-1");
  std::set<int> states, types;
  for (const QJsonValue& v : inProgress) {
    const QJsonObject o = v.toObject();
    states.insert(o.value("state").toInt());
    types.insert(o.value("order_type").toInt());
    const int state = o.value("state").toInt();
    // A state-0 order has no driver yet but has a contact phone; each later state carries the
    // driver, the car and the time the order was taken.
    if (state == 0) {
      EXPECT_FALSE(o.value("default_phone").toString().isEmpty());
      EXPECT_TRUE(o.value("driver_code").toString().isEmpty());
    } else {
      for (const char* key : {"driver_code", "driver_name", "driver_phone", "car_num", "taking_time"})
        EXPECT_FALSE(o.value(key).toString().isEmpty()) << key;
    }
    if (state == 2) { EXPECT_FALSE(o.value("oil_time").toString().isEmpty()); }
    // A booked order (order_type 1) still before state 2 must be set after the current time, so
    // the demo's booking times follow the clock of the run.
    if (o.value("order_type").toInt() == 1 && state < 2) {
      EXPECT_GT(QDateTime::fromString(o.value("order_time").toString(), "yyyy-MM-dd HH:mm:ss"), QDateTime::currentDateTime())
          << "a booked order still to come is booked for later";
    }
  }
  EXPECT_EQ(states, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(types, (std::set<int>{0, 1}));
  EXPECT_GE(inProgress.size(), 4);

  std::set<int> discounts, orderTypes;
  std::set<QString> trades;
  for (const char* state : {"3", "4"}) {
    const QJsonArray done = orders(state);
    EXPECT_GE(done.size(), 3) << state;
    for (const QJsonValue& v : done) {
      const QJsonObject o = v.toObject();
      EXPECT_EQ(o.value("state").toInt(), QString(state).toInt());
      discounts.insert(o.value("discount_type").toInt());
      orderTypes.insert(o.value("order_type").toInt());
      trades.insert(o.value("trade_type").toString());
      const double total = o.value("order_total").toDouble(), card = o.value("card_total").toDouble(),
                   beans = o.value("bean_total").toDouble();
      // order_total is in cents, rounded: 20 litres at 7.5 gives 15000. cash_total is what remains
      // after the coupon and bean parts.
      EXPECT_DOUBLE_EQ(total, std::round(o.value("oil_liter").toDouble() * o.value("oil_price").toDouble() * 100));
      EXPECT_DOUBLE_EQ(o.value("cash_total").toDouble(), total - card - beans);
      // A coupon amount appears exactly when discount_type is 1 and a bean amount exactly when it
      // is 2; type 3 orders carry the sale price.
      EXPECT_EQ(card > 0, o.value("discount_type").toInt() == 1);
      EXPECT_EQ(beans > 0, o.value("discount_type").toInt() == 2);
      if (o.value("discount_type").toInt() == 3) { EXPECT_DOUBLE_EQ(o.value("oil_price").toDouble(), DemoShowcase::kSalePrice); }
      EXPECT_FALSE(o.value("pay_time").toString().isEmpty());
    }
  }
  // Over the two finished tabs together, every discount type 0 to 3 appears.
  EXPECT_EQ(discounts, (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(orderTypes, (std::set<int>{0, 1}));
  EXPECT_EQ(trades, (std::set<QString>{"MICROPAY", "ZFB-MICROPAY", "OFFLINE"}));

  const QJsonArray cancelled = orders("6");
  std::set<int> closers;
  for (const QJsonValue& v : cancelled) {
    closers.insert(v.toObject().value("close_identity").toInt());
    EXPECT_FALSE(v.toObject().value("close_time").toString().isEmpty());
  }
  EXPECT_GE(cancelled.size(), 3);
  // close_identity 0 and 1 must both appear among the cancelled orders.
  EXPECT_EQ(closers, (std::set<int>{0, 1})) << "cancelled by the customer and by the service";
}

TEST_F(DemoDataTest, OrdersAndAddressesLieOnThePlacesOfTheTable) {
  auto onTable = [](const QString& addr, double lat, double lng) {
    // A place matches only if the address text is identical and both coordinates lie within 1e-6
    // degrees of the table's.
    for (const DemoPlace& p : DemoPlaces::all())
      if (addr == p.addr && std::fabs(p.lat - lat) < 1e-6 && std::fabs(p.lng - lng) < 1e-6) return true;
    return false;
  };
  for (const char* state : {"-1", "3", "4", "6"})
    for (const QJsonValue& v : orders(state)) {
      const QJsonObject o = v.toObject();
      EXPECT_TRUE(onTable(o.value("addr").toString(), o.value("latitude").toString().toDouble(),
                          o.value("longitude").toString().toDouble()))
          << o.value("addr").toString().toStdString();
    }
  const QJsonArray addresses = list("phonec_queryUsualAddrs.do", {{"user_code", kDemoUser}});
  ASSERT_EQ(addresses.size(), 5);
  for (const QJsonValue& v : addresses) {
    const QJsonObject a = v.toObject();
    EXPECT_TRUE(onTable(a.value("addr").toString(), a.value("latitude").toDouble(), a.value("longitude").toDouble()));
    EXPECT_TRUE(a.value("addr").toString().startsWith(DemoPlaces::district()));
    EXPECT_FALSE(a.value("remark").toString().isEmpty());
  }
  for (const DemoPlace& p : DemoPlaces::all()) {  // one city: all within a few kilometres of each other
    // Each place lies within 0.05 degrees of the depot on each axis.
    EXPECT_NEAR(p.lat, DemoPlaces::depot().lat, 0.05) << p.key;
    EXPECT_NEAR(p.lng, DemoPlaces::depot().lng, 0.05) << p.key;
    EXPECT_TRUE(p.addr.startsWith(DemoPlaces::district()) && p.addr.endsWith(p.name)) << p.key;
  }
}

TEST_F(DemoDataTest, BalancesAreTheSumsOfLedgersOfSeveralPages) {
  const auto [beans, points] = balances();
  EXPECT_GT(beans, 0);
  EXPECT_GT(points, 0);
  const struct {
    const char* endpoint;
    const char* key;
    qint64 balance;
  } ledgers[] = {{"phonec_queryBeanDetail.do", "bean", beans}, {"phonec_queryIntegralDetail.do", "integral", points}};
  for (const auto& l : ledgers) {
    const auto all = pages(l.endpoint, {{"user_code", kDemoUser}});
    EXPECT_GE(all.size(), 3u) << l.endpoint;
    const QJsonArray entries = joined(all);
    qint64 sum = 0, running = 0;
    bool negative = false;
    QString previous;
    // Walks from the last row to the first, so entries go oldest first. create_time strings of
    // fixed width compare as times do, so each one must be at least the one before.
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {  // oldest first
      const QJsonObject e = entries[i].toObject();
      sum += e.value(l.key).toInteger();
      running += e.value(l.key).toInteger();
      // Once any running total dips below 0, negative stays true for the rest of the ledger.
      negative = negative || running < 0;
      EXPECT_GE(e.value("create_time").toString(), previous) << "newest first";
      previous = e.value("create_time").toString();
      EXPECT_FALSE(e.value("source").toString().isEmpty());
    }
    EXPECT_EQ(sum, l.balance) << l.endpoint;
    EXPECT_FALSE(negative) << l.endpoint << ": the balance never went below 0";
  }

  const auto exchangePages = pages("phonec_exchangeBeanList.do", {{"user_code", kDemoUser}});
  // Exactly two pages means between 11 and 20 exchange rows.
  ASSERT_EQ(exchangePages.size(), 2u);
  qint64 exchanged = 0;
  for (const QJsonValue& v : joined(exchangePages)) {
    // Each exchange moves equal numbers of beans and points.
    EXPECT_EQ(v.toObject().value("bean").toInt(), v.toObject().value("integral").toInt());
    exchanged += v.toObject().value("bean").toInteger();
  }
  qint64 beansOut = 0, pointsIn = 0;
  for (const QJsonValue& v : joined(pages("phonec_queryBeanDetail.do", {{"user_code", kDemoUser}})))
    if (v.toObject().value("source").toString() == "兑换积分") beansOut -= v.toObject().value("bean").toInteger();
  for (const QJsonValue& v : joined(pages("phonec_queryIntegralDetail.do", {{"user_code", kDemoUser}})))
    if (v.toObject().value("source").toString() == "金豆兑换") pointsIn += v.toObject().value("integral").toInteger();
  EXPECT_EQ(beansOut, exchanged);
  EXPECT_EQ(pointsIn, exchanged);

  const QJsonObject price = op("phonec_getOilPrice.do").value("return_data").toObject();
  EXPECT_GT(price.value("free_turntables").toInt(), 0);
}

TEST_F(DemoDataTest, SignedInUpToYesterdayButNotToday) {
  QJsonObject reply = op("phonec_querySignInfo.do", {{"user_code", kDemoUser}, {"page", "1"}});
  ASSERT_EQ(code(reply), 1);
  // return_info holds two comma-separated fields: first whether today is signed (here "0"), then
  // the number of signed days.
  const QStringList state = reply.value("return_info").toString().split(',');
  ASSERT_EQ(state.size(), 2);
  EXPECT_EQ(state[0], "0");
  const int days = state[1].toInt();
  // More than 10 days, so the records run past the first page of 10.
  EXPECT_GT(days, 10) << "two pages of records";
  const QJsonArray first = reply.value("return_data").toArray();
  ASSERT_EQ(first.size(), 10);
  // The newest record is yesterday by the service's calendar (serviceToday()), not by the local
  // date.
  EXPECT_EQ(first[0].toObject().value("create_time").toString().left(10),
            serviceToday().addDays(-1).toString("yyyy-MM-dd"));
  EXPECT_EQ(joined(pages("phonec_querySignInfo.do", {{"user_code", kDemoUser}})).size(), days);

  const qint64 before = balances().second;
  // One sign-in flips the first field to 1, adds a day and adds 5 points.
  ASSERT_EQ(code(op("phonec_signIn.do", {{"user_code", kDemoUser}})), 1);
  EXPECT_EQ(info(op("phonec_querySignInfo.do", {{"user_code", kDemoUser}, {"page", "1"}})),
            "1," + std::to_string(days + 1));
  EXPECT_EQ(balances().second, before + 5);
}

TEST_F(DemoDataTest, CouponsOfEveryTabWithServedLogos) {
  std::map<std::string, QJsonArray> tabs;
  for (const char* state : {"0", "1", "3"}) tabs[state] = list("phonec_queryOwncards.do", {{"user_code", kDemoUser}, {"state", state}});
  EXPECT_GE(tabs["0"].size(), 4);
  EXPECT_GE(tabs["1"].size(), 2);
  EXPECT_GE(tabs["3"].size(), 2);
  EXPECT_GE(list("phonec_queryOwncardsUseful.do", {{"user_code", kDemoUser}}).size(), 4);
  std::set<QString> logos;
  for (const auto& [state, coupons] : tabs)
    for (const QJsonValue& v : coupons) {
      const QJsonObject c = v.toObject();
      EXPECT_FALSE(c.value("title").toString().isEmpty());
      // Fixed-format time strings, so a string comparison orders them as times.
      EXPECT_LT(c.value("begin_time").toString(), c.value("end_time").toString());
      logos.insert(c.value("logo_url").toString());
    }
  EXPECT_GE(logos.size(), 4u) << "coupons have their own logos";
  for (const QString& logo : logos) expectPicture(image(logo), logo);

  // Every used coupon is the coupon of one of the customer's orders.
  std::set<QString> ordered;
  for (const char* state : {"-1", "3", "4"})
    for (const QJsonValue& v : orders(state))
      if (v.toObject().value("discount_type").toInt() == 1) ordered.insert(v.toObject().value("code").toString());
  // Compares only counts: one used coupon for each distinct order paid with a coupon.
  EXPECT_EQ(ordered.size(), static_cast<size_t>(tabs["1"].size()));
}

TEST_F(DemoDataTest, PublicFeedHasTwentyFiveVariedRatingsWithPhotos) {
  const auto feed = pages("phonec_queryAllOrderAppraise.do", {});
  // 25 ratings at 10 per page come as 10, 10 and 5.
  ASSERT_EQ(feed.size(), 3u);
  const QJsonArray all = joined(feed);
  EXPECT_EQ(all.size(), 25);
  std::set<int> nameLengths, photoCounts;
  std::set<QString> emoji, photos;
  int topics = 0, longTexts = 0, withCover = 0, withoutCover = 0;
  // Emoji codes are bracketed runs of ASCII letters, digits or CJK ideographs U+4E00 to U+9FA5; a
  // topic is text between two '#'.
  static const QRegularExpression kEmoji(QStringLiteral("\\[[A-Za-z0-9\\x{4e00}-\\x{9fa5}]+\\]"));
  static const QRegularExpression kTopic(QStringLiteral("#[^#]+#"));
  for (const QJsonValue& v : all) {
    const QJsonObject r = v.toObject();
    // Lengths are capped at 3, so the set records empty, one, two, or three and more characters.
    nameLengths.insert(std::min<int>(static_cast<int>(r.value("person_name").toString().size()), 3));
    const QString notes = r.value("notes").toString();
    for (auto it = kEmoji.globalMatch(notes); it.hasNext();) emoji.insert(it.next().captured());
    if (kTopic.match(notes).hasMatch()) ++topics;
    if (notes.size() >= 1000) ++longTexts;
    (r.value("cover").toString().isEmpty() ? withoutCover : withCover)++;
    int count = 0;
    for (const char* slot : {"pic_name1", "pic_name2", "pic_name3"})
      if (!r.value(slot).toString().isEmpty()) {
        ++count;
        photos.insert(r.value(slot).toString());
      }
    photoCounts.insert(count);
    for (const char* score : {"global_service", "oils_service", "send_service"}) {
      EXPECT_GE(r.value(score).toInt(), 1);
      EXPECT_LE(r.value(score).toInt(), 5);
    }
  }
  EXPECT_EQ(nameLengths, (std::set<int>{0, 1, 2, 3})) << "empty, one, two and longer names";
  EXPECT_EQ(photoCounts, (std::set<int>{0, 1, 2, 3}));
  for (const char* code : {"[微笑]", "[哈哈]", "[赞]", "[爱心]", "[鼓掌]", "[可爱]", "[呲牙]", "[偷笑]"})
    EXPECT_TRUE(emoji.count(QString::fromUtf8(code))) << code;
  EXPECT_GE(topics, 5);
  EXPECT_GE(longTexts, 2) << "texts long enough to fold";
  EXPECT_GT(withCover, 5);
  EXPECT_GT(withoutCover, 2);
  EXPECT_GE(photos.size(), 6u);
  for (const QString& name : photos) {
    const QImage photo = image(name);
    EXPECT_EQ(photo.size(), QSize(640, 480)) << name.toStdString();
    expectPicture(photo, name);
  }
  // The raters' avatars are served under the names the feed gives.
  for (const QJsonValue& v : all) {
    const QString c = v.toObject().value("cover").toString();
    if (!c.isEmpty()) expectPicture(image(c), c);
  }

  // Each rated order of the demo customer has his own rating.
  for (const QJsonValue& v : orders("4")) {
    // Each order of the rated tab is looked up by its code; the reply code 1 means the customer's
    // own rating was found.
    const QJsonObject mine = op("phonec_getOrderAppraise.do",
                                {{"user_code", kDemoUser}, {"order_code", v.toObject().value("code").toString().toStdString()}});
    EXPECT_EQ(code(mine), 1) << info(mine);
  }
}

TEST_F(DemoDataTest, AdvertsWithDrawnBannersAndNewsWithPages) {
  const QJsonArray adverts = list("phonec_queryAdvList.do", {});
  EXPECT_GE(adverts.size(), 3);
  std::set<int> ways;
  for (const QJsonValue& v : adverts) {
    const QJsonObject a = v.toObject();
    ways.insert(a.value("jump_way").toInt());
    const QImage banner = image(a.value("cover").toString());
    // Twice the home carousel's size: filling the carousel crops nothing of it.
    EXPECT_EQ(banner.size(), (QSizeF(ui::metrics::kScreenWidth, HomeVC::kCarouselHeight) * 2).toSize());
    expectPicture(banner, a.value("cover").toString());
    const QString url = a.value("url").toString();
    if (url.isEmpty()) continue;
    const QUrl page(url);
    EXPECT_EQ(page.host(), "127.0.0.1") << "the server's own pages";
    // The advert's path and encoded query are replayed against the fixture's client.
    auto res = client_->Get((page.path() + (page.hasQuery() ? "?" + page.query(QUrl::FullyEncoded) : "")).toStdString());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200) << url.toStdString();
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/html;charset=UTF-8");
  }
  EXPECT_EQ(ways, (std::set<int>{0, 1, 2}));

  const QJsonArray news = list("phonec_queryTopContentList.do", {});
  EXPECT_GE(news.size(), 6);
  for (const QJsonValue& v : news) {
    const QJsonObject n = v.toObject();
    const std::string body = html("phone_toIosNewsInfo.do", {{"user_code", kDemoUser}, {"code", n.value("code").toString().toStdString()}});
    // The title is searched in its HTML-escaped form, as the page writes it.
    EXPECT_TRUE(contains(body, n.value("title").toString().toHtmlEscaped())) << n.value("code").toString().toStdString();
    // A rough length test: newlines plus one per 80 bytes, so a 240-byte body with no line breaks
    // still passes.
    EXPECT_GE(std::count(body.begin(), body.end(), '\n') + static_cast<long>(body.size() / 80), 3);
    EXPECT_TRUE(body.find("<p ") != std::string::npos) << "the news text in paragraphs";
  }
}

TEST_F(DemoDataTest, SaleWindowLiesAheadAndMovesWithTheAdminSurface) {
  const QJsonObject price = op("phonec_getOilPrice.do").value("return_data").toObject();
  EXPECT_DOUBLE_EQ(price.value("now_price").toDouble(), DemoShowcase::kNowPrice);
  EXPECT_DOUBLE_EQ(price.value("market_price").toDouble(), DemoShowcase::kMarketPrice);
  EXPECT_DOUBLE_EQ(price.value("sale_price").toDouble(), DemoShowcase::kSalePrice);
  const QDate start = QDate::fromString(price.value("sale_start_date").toString(), "yyyy-MM-dd");
  const QDate end = QDate::fromString(price.value("sale_end_date").toString(), "yyyy-MM-dd");
  ASSERT_TRUE(start.isValid() && end.isValid());
  // The sale starts after today, so an order placed now gets the current price.
  EXPECT_GT(start, serviceToday()) << "today the customer sees today's price";
  // The window includes both ends: kSaleDays of 3 starting on the 10th ends on the 12th, a
  // difference of 2.
  EXPECT_EQ(start.daysTo(end), DemoShowcase::kSaleDays - 1);

  ASSERT_EQ(code(placeOrder("6100")), 1);
  // Booked for 00:00 on the sale's first day, so the sale price applies to it.
  ASSERT_EQ(code(placeOrder("6101", {{"type", "1"}, {"time", start.toString("yyyy-MM-dd").toStdString() + " 00:00"}})), 1);
  const std::string today = serviceToday().toString("yyyy-MM-dd").toStdString();
  // Moves the window to today alone, so an order placed after this gets the sale price.
  admin("POST", "/admin/price", {{"sale_start_date", today}, {"sale_end_date", today}});
  ASSERT_EQ(code(placeOrder("6102")), 1);
  std::map<QString, QJsonObject> placed;
  for (const QJsonValue& v : orders("-1")) placed[v.toObject().value("code").toString()] = v.toObject();
  EXPECT_EQ(placed["6100"].value("discount_type").toInt(), 0);
  EXPECT_DOUBLE_EQ(placed["6100"].value("oil_price").toDouble(), DemoShowcase::kNowPrice);
  EXPECT_EQ(placed["6101"].value("discount_type").toInt(), 3) << "booked into the sale";
  EXPECT_DOUBLE_EQ(placed["6101"].value("oil_price").toDouble(), DemoShowcase::kSalePrice);
  EXPECT_EQ(placed["6102"].value("discount_type").toInt(), 3) << "the window moved to today";
}

TEST_F(DemoDataTest, PagesShowTheDemoCustomersData) {
  const auto [beans, points] = balances();
  (void)beans;
  const std::string shop = html("phone_toIosShop.do", {{"user_code", kDemoUser}});
  EXPECT_TRUE(contains(shop, "演示用户"));
  // The points element holds the balance exactly, with no other text.
  EXPECT_TRUE(shows(shop, "points", QString::number(points)));
  for (const MallGood& g : MallGoods::all()) {
    EXPECT_TRUE(contains(shop, QString::fromUtf8(g.name))) << g.code;
    EXPECT_TRUE(contains(shop, "/orvn/img_small/" + QString(g.image))) << g.code;
    expectPicture(image(g.image), g.image);
  }
  // Both labels appear, so the goods include some within his points and some above them.
  EXPECT_TRUE(contains(shop, "可兑换") && contains(shop, "积分不足")) << "dearer goods than his points show as such";

  const std::string records = html("phone_toIosMyOrder.do", {{"user_code", kDemoUser}});
  for (const char* state : {"已完成", "已发货"}) EXPECT_TRUE(contains(records, state)) << state;
  EXPECT_TRUE(contains(records, "车载香薰"));
  EXPECT_FALSE(contains(records, "暂无兑换记录"));

  const std::string card = html("phone_toRechargePayCode.do", {{"user_code", kDemoUser}});
  EXPECT_TRUE(shows(card, "balance", "50.00"));
  // The phone shows its first three and last four digits.
  EXPECT_TRUE(contains(card, "138****0000"));
  EXPECT_TRUE(contains(card, "<svg"));

  const std::string invite = html("phone_toIosInvite.do", {{"user_code", kDemoUser}});
  // His own invite code, never his user code (which alone names him in every operation).
  EXPECT_TRUE(QRegularExpression("id=\"code\"[^>]*>[2-9A-HJKMNP-TV-Z]{8}<").match(QString::fromStdString(invite)).hasMatch());
  EXPECT_FALSE(contains(invite, kDemoUser.c_str()));
  for (const char* phone : {"138****0005", "138****0008", "138****0009"}) EXPECT_TRUE(contains(invite, phone)) << phone;
  EXPECT_FALSE(contains(invite, "13800000005")) << "friends' numbers are masked";

  const std::string wheel = html("phone_toIosTurntable.do", {{"user_code", kDemoUser}});
  EXPECT_TRUE(shows(wheel, "turns", QString::number(DemoShowcase::kFreeTurntables)));
  EXPECT_TRUE(contains(html("phone_toIosSignRule.do", {{"user_code", kDemoUser}}), "每次签到获得5积分"));

  // The customer's own pages answer only for a known customer.
  for (const char* page : {"phone_toIosMyOrder.do", "phone_toRechargePayCode.do", "phone_toIosInvite.do"})
    EXPECT_TRUE(contains(html(page, {{"user_code", "U9999"}}), "未找到用户")) << page;
}

TEST_F(DemoDataTest, TankerPageDrawsTheOrderAndTheTankerOnTheTilesAroundIt) {
  // Tile paths carry zoom, x and y, in that order.
  static const QRegularExpression kTile(QStringLiteral("/tiles/(\\d+)/(\\d+)/(\\d+)\\.png"));
  int checked = 0;
  for (const char* state : {"-1", "3", "6"})
    for (const QJsonValue& v : orders(state)) {
      const QJsonObject o = v.toObject();
      const std::string body = html("phone_toIosMapNav.do", {{"user_code", kDemoUser}, {"order_code", o.value("code").toString().toStdString()}});
      const int orderState = o.value("state").toInt();
      EXPECT_TRUE(contains(body, o.value("addr").toString())) << "the order's place";
      // The tanker is drawn only for states 1 to 4.
      EXPECT_EQ(contains(body, "id=\"tanker\""), orderState >= 1 && orderState <= 4) << orderState;
      if (orderState == 6) { EXPECT_TRUE(contains(body, "订单已取消")); }
      if (orderState >= 1 && orderState <= 4) { EXPECT_TRUE(contains(body, o.value("car_num").toString())); }
      // The tile holding the order's place is among the tiles of the page.
      std::set<std::tuple<int, int, int>> tiles;
      for (auto it = kTile.globalMatch(QString::fromStdString(body)); it.hasNext();) {
        const auto m = it.next();
        tiles.insert({m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()});
      }
      ASSERT_FALSE(tiles.empty());
      // The zoom is taken from the smallest tuple, that is, the smallest zoom among the page's
      // tiles.
      const int z = std::get<0>(*tiles.begin());
      const double lat = o.value("latitude").toString().toDouble(), lng = o.value("longitude").toString().toDouble();
      const double n = std::pow(2.0, z);
      const int x = static_cast<int>((lng + 180) / 360 * n);
      const double r = lat * M_PI / 180;
      // Web Mercator tile indices: x = (lng+180)/360 times 2^z, y = (1 - asinh(tan(lat))/pi)/2
      // times 2^z, truncated. At zoom 1, latitude 0 and longitude 0 give x = 1 and y = 1.
      const int y = static_cast<int>((1 - std::asinh(std::tan(r)) / M_PI) / 2 * n);
      EXPECT_TRUE(tiles.count({z, x, y})) << z << "/" << x << "/" << y;
      EXPECT_TRUE(contains(body, "onerror=")) << "a missing tile leaves the drawn street map visible";
      ++checked;
    }
  // At least 10 orders over the three tabs get their page checked.
  EXPECT_GE(checked, 10);
  // U1002 asking for the demo customer's order gets the not-found message.
  EXPECT_TRUE(contains(html("phone_toIosMapNav.do", {{"user_code", "U1002"}, {"order_code", orders("-1")[0].toObject().value("code").toString().toStdString()}}),
                       "未找到订单"))
      << "another customer's order is not shown";
}

TEST_F(DemoDataTest, WebMercatorKnownPoints) {
  // The world at zoom z is 256 times 2^z pixels wide, so zoom 1 puts (0, 0) at the centre of a
  // 512-pixel world. At zoom 3 the Mercator latitude limit lies on row 0 and longitude 180 on
  // column 2048.
  EXPECT_EQ(TankerPage::worldPixel(0, 0, 1), QPointF(256, 256));
  EXPECT_NEAR(TankerPage::worldPixel(85.0511287798, -180, 3).y(), 0, 1e-3);
  EXPECT_NEAR(TankerPage::worldPixel(-85.0511287798, 180, 3).x(), 2048, 1e-9);
  // Two identical points have no extent to fit, and the result is 17.
  EXPECT_EQ(TankerPage::zoomFor(30.2, 120.2, 30.2, 120.2, 140, 100), 17);
  const int z = TankerPage::zoomFor(30.18, 120.17, 30.23, 120.24, 140, 100);
  const QPointF a = TankerPage::worldPixel(30.18, 120.17, z), b = TankerPage::worldPixel(30.23, 120.24, z);
  // The two corners span at most 280 by 200 pixels at the chosen zoom, twice the 140 and 100
  // given, and they no longer fit at the next zoom.
  EXPECT_LE(std::fabs(a.x() - b.x()), 280);
  EXPECT_LE(std::fabs(a.y() - b.y()), 200);
  const QPointF a2 = TankerPage::worldPixel(30.18, 120.17, z + 1), b2 = TankerPage::worldPixel(30.23, 120.24, z + 1);
  EXPECT_TRUE(std::fabs(a2.x() - b2.x()) > 280 || std::fabs(a2.y() - b2.y()) > 200) << "the largest zoom that fits";
}

TEST_F(DemoDataTest, PagesEscapeValuesComingFromTheDatabase) {
  // The name uses every character that HTML escaping has to change: angle brackets, ampersand and
  // both quotes.
  const std::string hostile = "<img src=x onerror=alert(1)>&'\"";
  // Invited by the demo customer, so the new name also appears in his invite list.
  const QJsonObject reg = registerUser("13700000077", {{"person_name", hostile}, {"other_invite", kDemoUser}});
  ASSERT_EQ(code(reg), 1) << info(reg);
  const std::string user = reg.value("return_data").toObject().value("code").toString().toStdString();
  ASSERT_EQ(code(placeOrder("6500", {{"user_code", user}, {"addr", hostile}, {"remark", hostile}})), 1);
  // Escaped as &lt; &gt; &amp; &#39; &quot;, in the name's own order.
  const std::string escaped = "&lt;img src=x onerror=alert(1)&gt;&amp;&#39;&quot;";
  const struct {
    const char* page;
    Params params;
    bool showsName;
  } cases[] = {
      {"phone_toIosShop.do", {{"user_code", user}}, true},
      {"phone_toRechargePayCode.do", {{"user_code", user}}, true},
      {"phone_toIosInvite.do", {{"user_code", kDemoUser}}, true},  // the new friend in the demo customer's list
      {"phone_toIosMapNav.do", {{"user_code", user}, {"order_code", "6500"}}, true},
      {"phone_toIosMyOrder.do", {{"user_code", hostile}}, true},  // the unknown code echoed back
  };
  for (const auto& c : cases) {
    const std::string body = html(c.page, c.params);
    EXPECT_EQ(body.find("<img src=x"), std::string::npos) << c.page;
    // Neither the opening of the raw tag nor its closing end may survive on any page.
    EXPECT_EQ(body.find("alert(1)>"), std::string::npos) << c.page;
    if (c.showsName) { EXPECT_NE(body.find(escaped), std::string::npos) << c.page; }
  }
}

TEST_F(DemoDataTest, EveryDemoPictureIsServedWithItsImageType) {
  for (const QString& name : DemoImages::allNames()) {
    const QImage picture = image(name);
    expectPicture(picture, name);
    // Fails for any .jpg served with an alpha channel.
    EXPECT_EQ(picture.hasAlphaChannel() && name.endsWith(".jpg"), false) << name.toStdString();
  }
  // basicNames() must be a subset of allNames().
  for (const QString& name : DemoImages::basicNames()) EXPECT_TRUE(DemoImages::allNames().contains(name));
}

// A coupon's logo stands in its row on the row's colour, white or a pressed
// row's grey: around its tile a PNG logo is transparent, and a JPEG one, which
// cannot be, is the tile's colour to its edges, never white.
TEST_F(DemoDataTest, CouponLogosShowNoWhiteAroundTheirTile) {
  int logos = 0;
  for (const QString& name : DemoImages::allNames()) {
    if (!name.startsWith("coupon_")) continue;
    ++logos;
    const QImage picture = image(name);
    ASSERT_FALSE(picture.isNull()) << name.toStdString();
    const int w = picture.width(), h = picture.height();
    // The four corners, two edge midpoints and two points just inside the corners.
    for (const QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1), QPoint(w / 2, 0),
                                QPoint(0, h / 2), QPoint(2, 2), QPoint(w - 3, h - 3)}) {
      const QColor c = picture.pixelColor(corner);
      SCOPED_TRACE(name.toStdString() + " at " + std::to_string(corner.x()) + "," + std::to_string(corner.y()));
      if (name.endsWith(".png")) {
        // At each sampled point a PNG logo is fully transparent, and a JPEG one is opaque with its
        // smallest channel below 200, so neither white nor light grey.
        EXPECT_EQ(c.alpha(), 0);
      } else {
        EXPECT_EQ(c.alpha(), 255);
        EXPECT_LT(std::min({c.red(), c.green(), c.blue()}), 200) << "white or grey, not the tile's colour";
      }
    }
  }
  // At least two coupon logos were found, so the loop above checked more than one.
  EXPECT_GT(logos, 1);
}

}  // namespace
}  // namespace server::test
