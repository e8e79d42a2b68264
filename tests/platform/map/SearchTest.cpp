// The map web service's client: each operation against the stand-in server,
// and against broken replies, ends in exactly one answer.
#include "MapFixture.h"
#include "map/Search.h"

namespace map_test {
namespace {

// Records every delegate callback in arrival order with its request id. Only the field matching
// kind is filled; the others stay default.
struct Answers : map::SearchDelegate {
  struct Answer {
    quint64 id;
    QString kind;  // "place", "tips", "regeo", "error"
    map::PlaceSearchResponse place;
    map::InputTipsResponse tips;
    map::ReGeocodeResponse regeo;
    map::SearchError error;
  };
  std::vector<Answer> all;
  void onPlaceSearchDone(quint64 id, const map::PlaceSearchRequest&, const map::PlaceSearchResponse& r) override {
    all.push_back({id, "place", r, {}, {}, {}});
  }
  void onInputTipsSearchDone(quint64 id, const map::InputTipsRequest&, const map::InputTipsResponse& r) override {
    all.push_back({id, "tips", {}, r, {}, {}});
  }
  void onReGeocodeSearchDone(quint64 id, const map::ReGeocodeRequest&, const map::ReGeocodeResponse& r) override {
    all.push_back({id, "regeo", {}, {}, r, {}});
  }
  void didFailWithError(quint64 id, const map::SearchError& e) override { all.push_back({id, "error", {}, {}, {}, e}); }
  // How many answers of any kind arrived for one id; the tests expect exactly 1.
  int countFor(quint64 id) const {
    return int(std::count_if(all.begin(), all.end(), [id](const Answer& a) { return a.id == id; }));
  }
};

// Lets late answers arrive, if any were to come.
void settle() { waitFor([] { return false; }, 150ms); }

class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.ok());
    server_.use();
    search_.setDelegate(&answers_);
  }
  // Waits for a first answer to id, then settles so a second would show, and checks there is
  // exactly one. The reference returned points into answers_.all, or to a static empty Answer if
  // none came.
  const Answers::Answer& only(quint64 id) {
    EXPECT_TRUE(waitFor([&] { return answers_.countFor(id) > 0; }));
    settle();
    EXPECT_EQ(answers_.countFor(id), 1);
    static Answers::Answer none{};
    for (const auto& a : answers_.all)
      if (a.id == id) return a;
    return none;
  }

  MapServer server_;
  map::Search search_;
  Answers answers_;
};

TEST_F(SearchTest, KeywordSearchFindsPlacesWithTheirCoordinates) {
  map::PlaceSearchRequest request;
  request.keywords = "加油站";
  request.city = "杭州市";
  // With cityLimit on, the same request for another city below yields an empty place answer, not
  // an error.
  request.cityLimit = true;
  request.requireExtension = true;
  const auto& a = only(search_.placeSearch(request));
  ASSERT_EQ(a.kind, "place");
  // At least 10 places, each within 0.05 degrees of (30.28, 120.135).
  ASSERT_GE(a.place.pois.size(), 10u);
  for (const auto& poi : a.place.pois) {
    EXPECT_TRUE(poi.name.contains("加油站"));
    EXPECT_FALSE(poi.address.isEmpty());
    EXPECT_NEAR(poi.location.latitude, 30.28, 0.05);
    EXPECT_NEAR(poi.location.longitude, 120.135, 0.05);
    EXPECT_EQ(poi.city, "杭州市");
  }
  request.city = "北京";
  const auto& none = only(search_.placeSearch(request));
  EXPECT_EQ(none.kind, "place");
  EXPECT_TRUE(none.place.pois.empty());
}

TEST_F(SearchTest, TipsAndReverseGeocodingAnswerOnce) {
  map::InputTipsRequest tips;
  tips.keywords = "翠苑";
  const auto& t = only(search_.inputTips(tips));
  ASSERT_EQ(t.kind, "tips");
  ASSERT_FALSE(t.tips.tips.empty());
  EXPECT_TRUE(t.tips.tips.front().name.startsWith("翠苑"));
  EXPECT_TRUE(t.tips.tips.front().hasLocation);

  map::ReGeocodeRequest regeo;
  // The first tip's location is fed back into reverse geocoding, so the two operations are checked
  // against each other.
  regeo.location = t.tips.tips.front().location;
  regeo.requireExtension = true;
  const auto& r = only(search_.reGeocode(regeo));
  ASSERT_EQ(r.kind, "regeo");
  const auto& c = r.regeo.regeocode.addressComponent;
  EXPECT_EQ(c.province, "浙江省");
  EXPECT_EQ(c.city, "杭州市");
  EXPECT_EQ(c.district, "西湖区");
  EXPECT_FALSE(c.township.isEmpty());
  EXPECT_TRUE(r.regeo.regeocode.formattedAddress.startsWith("浙江省杭州市西湖区"));
}

TEST_F(SearchTest, AWrongKeyIsAnError) {
  // With this key set, the expected answer is a Refused error that keeps the service's info text.
  map::Services::shared().setApiKey("00000000000000000000000000000000");
  map::InputTipsRequest tips;
  tips.keywords = "翠苑";
  const auto& a = only(search_.inputTips(tips));
  ASSERT_EQ(a.kind, "error");
  EXPECT_EQ(a.error.code, map::SearchError::Refused);
  EXPECT_EQ(a.error.info, "INVALID_USER_KEY");
}

TEST_F(SearchTest, OverlappingRequestsEachAnswerOnceWithTheirOwnIds) {
  std::vector<quint64> ids;
  for (const char* word : {"翠", "翠苑", "翠苑一"}) {
    map::InputTipsRequest tips;
    tips.keywords = word;
    ids.push_back(search_.inputTips(tips));
  }
  // Three requests in flight together get three distinct ids.
  EXPECT_EQ(QSet<quint64>(ids.begin(), ids.end()).size(), 3);
  // All three answers must come, and after settling none extra, so each id is answered once even
  // though the requests overlap.
  ASSERT_TRUE(waitFor([&] { return answers_.all.size() >= 3; }));
  settle();
  for (quint64 id : ids) EXPECT_EQ(answers_.countFor(id), 1);
}

TEST_F(SearchTest, NothingArrivesAfterCancelAll) {
  map::InputTipsRequest tips;
  tips.keywords = "翠苑";
  const quint64 id = search_.inputTips(tips);
  // Cancelled before any reply. The two settles give 300 ms in which neither a result nor an error
  // may arrive for the id.
  search_.cancelAll();
  settle();
  settle();
  EXPECT_EQ(answers_.countFor(id), 0);
}

// Broken replies from a wire server: each ends in one error, or in an empty
// result where the service sent [] for empty fields.
TEST(SearchBrokenRepliesTest, EveryBrokenReplyEndsInExactlyOneAnswer) {
  wire::WireServer wire;
  map::Services::shared().setApiKey(kKey);
  // This base URL ends in a slash; the later test uses one without and checks the request path
  // that results.
  map::Services::shared().setSearchBaseUrl(QStringLiteral("http://127.0.0.1:%1/").arg(wire.port()));
  // A 500 status counts as a network error even though its body is valid JSON.
  wire::Canned http500;
  http500.status = 500;
  http500.body = "{}";
  wire::Canned html;
  html.contentType = "text/html";
  html.body = "<html>busy</html>";
  const struct {
    const char* name;
    wire::Canned reply;
    const char* kind;
    int code;
  } cases[] = {
      {"HTTP 500", http500, "error", map::SearchError::Network},
      {"not JSON", wire::json("{\"status\":\"1\",\"tips\":["), "error", map::SearchError::BadReply},
      {"HTML", html, "error", map::SearchError::BadReply},
      {"empty body", wire::json(""), "error", map::SearchError::BadReply},
      {"an array", wire::json("[1,2]"), "error", map::SearchError::BadReply},
      {"status 0", wire::json(R"({"status":"0","info":"DAILY_QUERY_OVER_LIMIT","infocode":"10003"})"), "error",
       map::SearchError::Refused},
      {"no status", wire::json(R"({"tips":[]})"), "error", map::SearchError::Refused},
      {"fields as []", wire::json(R"({"status":"1","count":"1","tips":[{"id":[],"name":"翠苑一区","district":[],
          "adcode":[],"location":[],"address":[]}],
          "pois":[{"id":"B1","name":"翠苑一区","address":[],"location":"120.13,30.28","pname":[],"cityname":[],
          "adname":[]}],
          "regeocode":{"formatted_address":[],"addressComponent":{"province":"浙江省","city":[],"district":[],
          "township":[],"neighborhood":{"name":[],"type":[]},"building":{"name":[],"type":[]}},"aois":[]}})"),
       "ok", 0},
  };
  // Each case gets a fresh Search and Answers and sends all three kinds of request at once, so
  // every parser meets the same broken reply.
  for (const auto& c : cases) {
    wire.setDefault(c.reply);
    map::Search search;
    Answers answers;
    search.setDelegate(&answers);
    map::PlaceSearchRequest place;
    place.keywords = "翠苑";
    map::InputTipsRequest tips;
    tips.keywords = "翠苑";
    map::ReGeocodeRequest regeo;
    regeo.location = {30.28, 120.13};
    const quint64 ids[] = {search.placeSearch(place), search.inputTips(tips), search.reGeocode(regeo)};
    ASSERT_TRUE(waitFor([&] { return answers.all.size() >= 3; })) << c.name;
    settle();
    // Exactly three answers: none lost and none doubled, whatever the reply.
    ASSERT_EQ(answers.all.size(), 3u) << c.name;
    for (quint64 id : ids) {
      ASSERT_EQ(answers.countFor(id), 1) << c.name;
      const auto& a = *std::find_if(answers.all.begin(), answers.all.end(), [id](const auto& x) { return x.id == id; });
      if (QString(c.kind) == "error") {
        EXPECT_EQ(a.kind, "error") << c.name;
        EXPECT_EQ(a.error.code, c.code) << c.name;
      } else {
        EXPECT_NE(a.kind, "error") << c.name;
      }
    }
    // Fields sent as [] come out empty: strings are empty and a tip's location is absent
    // (hasLocation false). A location string lists longitude first, so "120.13,30.28" gives
    // latitude 30.28.
    if (QString(c.name) == "fields as []") {
      for (const auto& a : answers.all) {
        if (a.kind == "tips") {
          ASSERT_EQ(a.tips.tips.size(), 1u);
          EXPECT_EQ(a.tips.tips[0].name, "翠苑一区");
          EXPECT_TRUE(a.tips.tips[0].address.isEmpty());
          EXPECT_FALSE(a.tips.tips[0].hasLocation);
        } else if (a.kind == "place") {
          ASSERT_EQ(a.place.pois.size(), 1u);
          EXPECT_TRUE(a.place.pois[0].address.isEmpty());
          EXPECT_NEAR(a.place.pois[0].location.latitude, 30.28, 1e-9);
        } else if (a.kind == "regeo") {
          EXPECT_TRUE(a.regeo.regeocode.formattedAddress.isEmpty());
          EXPECT_EQ(a.regeo.regeocode.addressComponent.province, "浙江省");
          EXPECT_TRUE(a.regeo.regeocode.addressComponent.neighborhood.isEmpty());
        }
      }
    }
    // With status 0 every answer is an error with the same info, so the first one recorded is
    // checked whatever its kind.
    if (QString(c.name) == "status 0") {
      EXPECT_EQ(answers.all[0].error.info, "DAILY_QUERY_OVER_LIMIT");
    }
  }
}

TEST(SearchBrokenRepliesTest, TheKeyAndTheWordsGoOnTheWire) {
  wire::WireServer wire;
  wire.setDefault(wire::json(R"({"status":"1","tips":[]})"));
  map::Services::shared().setApiKey(kKey);
  map::Services::shared().setSearchBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(wire.port()));
  map::Search search;
  Answers answers;
  search.setDelegate(&answers);
  map::InputTipsRequest tips;
  tips.keywords = "文三 路";
  tips.city = "杭州";
  search.inputTips(tips);
  ASSERT_TRUE(waitFor([&] { return answers.all.size() == 1; }));
  // The last request the wire server received, used to check the path and query sent.
  const auto r = wire.last();
  EXPECT_EQ(r.path, "/v3/assistant/inputtips");
  // The key and output=JSON travel in the query string.
  EXPECT_NE(r.rawQuery().find("key=" + kKey.toStdString()), std::string::npos);
  EXPECT_NE(r.rawQuery().find("output=JSON"), std::string::npos);
  // The keywords arrive percent-encoded as UTF-8, with the space as %20 rather than +.
  EXPECT_NE(r.rawQuery().find("keywords=%E6%96%87%E4%B8%89%20%E8%B7%AF"), std::string::npos);
}

}  // namespace
}  // namespace map_test
