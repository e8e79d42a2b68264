// The coupon picker and the coupon row: the usable coupons with their logos
// and date-only validity, a tap that answers once and closes, the rows that
// only show, the footer that never spins for nothing, failures that keep the
// rows, and only its own answer taken.

#include <QRegularExpression>

#include "OrderFixture.h"
#include "model/ResultArrayModel.h"
#include "net/CouponDAL.h"

namespace order_test {
namespace {

// Keeps every selectCoupon call in arrival order as a title and card-code pair, so a test can
// count how many answers came and check what each carried.
class RecordingCouponDelegate : public QObject, public MyCouponDelegate {
 public:
  // Appends without deduplicating, so a picker that answers twice for one tap leaves two entries.
  void selectCoupon(const QString& title, const QString& card_code) override { picks << qMakePair(title, card_code); }
  QList<QPair<QString, QString>> picks;
};

class MyCouponVCTest : public OrderFixture {
 protected:
  // The picker as the order form opens it; waits for its list unless told not to.
  MyCouponVC* openPicker(bool showDetail, bool wait = true) {
    // Counts the replies seen so far, so the wait below targets exactly the next one; with one
    // earlier reply it waits for the second.
    const int before = replies("QueryMyCoupon");
    // The setup callback gives the picker the same title, delegate and detail flag that the order
    // form gives it.
    MyCouponVC* picker = storyboards::push(homeNav_, storyboards::kMyCouponVC,
                                                       [&](MyCouponVC* vc) {
                                                         vc->strTitle = "我的优惠券";
                                                         vc->setDelegate(&delegate);
                                                         vc->showDetail = showDetail;
                                                       });
    settle();
    // With wait false the picker comes back before its first answer, for tests that act while the
    // request is still out; a timeout gives nullptr, so callers' ASSERT_NE stops the test.
    if (wait && !waitForReplies("QueryMyCoupon", before + 1)) return nullptr;
    // A second settle lets the table lay out the rows of the reply that just arrived.
    settle();
    return picker;
  }
  static CellCoupon* cellAt(MyCouponVC* picker, int row) {
    // Section 0 is the only section used; the cast gives null when that row holds no CellCoupon.
    return qobject_cast<CellCoupon*>(picker->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, row}));
  }
  static ui::RefreshFooter* footer(MyCouponVC* picker) { return picker->tableView()->refreshFooter(); }

  // gtest builds a fresh fixture per test, so picks start empty in every test.
  RecordingCouponDelegate delegate;
};

TEST_F(MyCouponVCTest, ListsUsableCouponsWithTheirLogoAndDateOnlyValidity) {
  ASSERT_FALSE(grantCoupon("洗车券 20元").isEmpty());
  ASSERT_FALSE(grantCoupon("无图优惠券", 0, "").isEmpty());
  // The rows are checked against the server's own usable list below, not against these three
  // grants.
  ASSERT_FALSE(grantCoupon("已用的券", 1).isEmpty());
  MyCouponVC* picker = openPicker(true);
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->title(), "我的优惠券");
  // Reads the server's answer directly, so the expected titles and times come from the same data
  // the picker got.
  const QJsonArray usable = serverList("phonec_queryOwncardsUseful.do?user_code=U1001");
  ASSERT_EQ(picker->list().size(), usable.size());
  ASSERT_EQ(picker->tableView()->numberOfRowsInSection(0), usable.size());
  // Accepts only a date pair, e.g. "有效期:2026-12-14 - 2027-01-13"; any time part left over breaks
  // the match.
  const QRegularExpression period("^有效期:\\d{4}-\\d\\d-\\d\\d - \\d{4}-\\d\\d-\\d\\d$");
  int placeholderRow = -1, logoRow = -1;
  for (int row = 0; row < usable.size(); ++row) {
    CellCoupon* cell = cellAt(picker, row);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->lblCoupon->text(), usable[row].toObject().value("title").toString());
    EXPECT_TRUE(period.match(cell->lblTime->text()).hasMatch()) << cell->lblTime->text().toStdString();
    // left(10) keeps "YYYY-MM-DD", so "2026-12-14 00:00:00.0" is expected as "2026-12-14".
    EXPECT_EQ(cell->lblTime->text(),
              "有效期:" + usable[row].toObject().value("begin_time").toString().left(10) + " - " +
                  usable[row].toObject().value("end_time").toString().left(10));
    EXPECT_EQ(cell->accessoryType(), ui::TableViewCell::AccessoryType::DisclosureIndicator);
    // Rows are found by title because the server's order, not the grant order, decides where each
    // coupon lands.
    if (cell->lblCoupon->text() == "无图优惠券") placeholderRow = row;
    if (cell->lblCoupon->text() == "洗车券 20元") logoRow = row;
  }
  ASSERT_GE(placeholderRow, 0);
  ASSERT_GE(logoRow, 0);
  // The records keep the server's times: showing them again shows the same text.
  EXPECT_EQ(picker->list().at(0)->begin_time, usable[0].toObject().value("begin_time").toString());
  const QString first = cellAt(picker, 0)->lblTime->text();
  picker->tableView()->reloadData();
  EXPECT_EQ(cellAt(picker, 0)->lblTime->text(), first);

  const ui::Image placeholder = ui::Image::named(CellCoupon::kPlaceholder);
  // Logos load asynchronously, so this polls until the logo row's pixels differ from the
  // placeholder's.
  ASSERT_TRUE(waitFor([&] { return cellAt(picker, logoRow)->imgIcon->image().pixels() != placeholder.pixels(); }));
  // The coupon granted with an empty logo must still show the placeholder after the other logo has
  // arrived.
  EXPECT_EQ(cellAt(picker, placeholderRow)->imgIcon->image().pixels(), placeholder.pixels())
      << "a logo that cannot load leaves the placeholder";
  // One answer holds the whole list, so the footer is done after the first load.
  EXPECT_EQ(footer(picker)->state(), ui::RefreshControl::State::NoMoreData);
  const QImage shot(saveWindowImage("coupon_picker"));
  // The loaded logo (an orange picture) at the row's left.
  CellCoupon* cell = cellAt(picker, logoRow);
  // The ×2 turns the icon's view points into pixels of the saved image, which is twice the size;
  // (6, 30) lies inside the icon.
  const QColor logo = shot.pixelColor(cell->imgIcon->mapTo(window_.get(), QPoint(6, 30)) * 2);
  EXPECT_GT(logo.red(), 200);
  EXPECT_LT(logo.blue(), 120);
}

TEST_F(MyCouponVCTest, ATapAnswersTheDelegateOnceAndClosesThePicker) {
  MyCouponVC* picker = openPicker(true);
  ASSERT_NE(picker, nullptr);
  ASSERT_GE(picker->list().size(), 2);
  // Taken before the tap, since the tap closes the picker.
  const auto second = picker->list().at(1);
  pickRow(1);
  ASSERT_EQ(delegate.picks.size(), 1);
  EXPECT_EQ(delegate.picks[0].first, second->title);
  EXPECT_EQ(delegate.picks[0].second, second->code);
  // Exactly one pick, carrying the second row's title and code, then no picker left open.
  EXPECT_TRUE(pickers().isEmpty()) << "the picker closed itself";
}

TEST_F(MyCouponVCTest, WithoutPickingARowTapOnlyDeselects) {
  // With showDetail false the rows only show: no disclosure arrow, and a tap picks nothing.
  MyCouponVC* picker = openPicker(false);
  ASSERT_NE(picker, nullptr);
  ASSERT_FALSE(picker->list().isEmpty());
  EXPECT_EQ(cellAt(picker, 0)->accessoryType(), ui::TableViewCell::AccessoryType::None);
  pickRow(0);
  EXPECT_TRUE(delegate.picks.isEmpty());
  EXPECT_EQ(topPicker(), picker);
  // The picker stays on top and the tapped row does not stay selected.
  EXPECT_FALSE(picker->tableView()->indexPathForSelectedRow().has_value());
}

TEST_F(MyCouponVCTest, AnEmptyAnswerShowsNoRowsAndNoMoreWithoutAMessage) {
  withoutUsableCoupons();
  MyCouponVC* picker = openPicker(true);
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->tableView()->numberOfRowsInSection(0), 0);
  // An empty answer still ends paging and shows neither a toast nor the progress overlay.
  EXPECT_EQ(footer(picker)->state(), ui::RefreshControl::State::NoMoreData);
  EXPECT_TRUE(toasts(picker->view()).isEmpty());
  EXPECT_FALSE(progressShowing(picker->view()));
}

TEST_F(MyCouponVCTest, TheLoadMoreFooterNeverSendsAndNeverKeepsSpinning) {
  // Before the first answer: the footer starts by itself on a short list.
  ASSERT_FALSE(adminPost("/admin/fault?kind=delay&count=1&seconds=1").isEmpty());
  MyCouponVC* picker = openPicker(true, false);
  ASSERT_NE(picker, nullptr);
  footer(picker)->beginRefreshing();
  // Pulled before any answer, the footer stays idle instead of spinning.
  EXPECT_EQ(footer(picker)->state(), ui::RefreshControl::State::Idle) << "no spinner before the list came";
  // An absolute count of 1 is enough, as this test has sent no other coupon query.
  ASSERT_TRUE(waitForReplies("QueryMyCoupon", 1));
  settle();
  EXPECT_EQ(footer(picker)->state(), ui::RefreshControl::State::NoMoreData);
  footer(picker)->beginRefreshing();
  // After the answer, pulling up leaves NoMoreData in place.
  EXPECT_EQ(footer(picker)->state(), ui::RefreshControl::State::NoMoreData);
  settle();
  // Only the opening request reached the server; the footer sends nothing.
  EXPECT_EQ(sent("phonec_queryOwncardsUseful.do").size(), 1) << "pulling up sends nothing";
}

TEST_F(MyCouponVCTest, PullDownLoadsAgainAndAFailureKeepsTheRows) {
  MyCouponVC* picker = openPicker(true);
  ASSERT_NE(picker, nullptr);
  const auto rows = picker->list().size();
  ASSERT_GT(rows, 0);
  // A new coupon on the server, so the reload has one more row to show.
  ASSERT_TRUE(grantCoupon("新到的券").value("code").isString());
  picker->tableView()->refreshHeader()->beginRefreshing();
  EXPECT_TRUE(progressShowing(picker->view())) << "with the overlay";
  ASSERT_TRUE(waitForReplies("QueryMyCoupon", 2));
  settle();
  // The pull-down replaced the list with the server's current one, one row longer.
  EXPECT_EQ(picker->list().size(), rows + 1);
  EXPECT_FALSE(picker->tableView()->refreshHeader()->isRefreshing());

  // The next reply fails with HTTP 500; the count below includes this failed reply as the third.
  ASSERT_TRUE(armFault("http500"));
  picker->tableView()->refreshHeader()->beginRefreshing();
  ASSERT_TRUE(waitForReplies("QueryMyCoupon", 3));
  settle();
  EXPECT_EQ(toasts(picker->view()), QStringList{"网络异常"});
  // The failed reload keeps the rows from the last good answer, and header and overlay both stop.
  EXPECT_EQ(picker->tableView()->numberOfRowsInSection(0), rows + 1);
  EXPECT_FALSE(picker->tableView()->refreshHeader()->isRefreshing());
  EXPECT_FALSE(progressShowing(picker->view()));
}

TEST_F(MyCouponVCTest, TakesOnlyTheAnswerToItsOwnRequest) {
  // The picker's own reply is held back, leaving time to post a foreign answer first.
  ASSERT_FALSE(adminPost("/admin/fault?kind=delay&count=1&seconds=1").isEmpty());
  MyCouponVC* picker = openPicker(true, false);
  ASSERT_NE(picker, nullptr);
  // Another screen's coupon answer under the shared name.
  auto foreign = std::make_shared<ResultArrayModel>();
  foreign->return_code = 1;
  auto stray = std::make_shared<CouponModel>();
  stray->title = "别人的券";
  foreign->return_data = QList<std::shared_ptr<DataModel>>{stray};
  // Posted under the same finished name the picker listens for, while the picker's own request is
  // still pending.
  base::NotificationCenter::defaultCenter().post(CouponDAL::kQueryMyCoupon.finished(), foreign, 987654321);
  settle();
  // The stray answer is ignored: no rows, and the overlay still waits for the real reply.
  EXPECT_TRUE(picker->list().isEmpty());
  EXPECT_TRUE(progressShowing(picker->view())) << "still waiting for its own";
  // The posted foreign answer counts as one reply under the shared name, so the picker's own is
  // the second.
  ASSERT_TRUE(waitForReplies("QueryMyCoupon", 2));
  settle();
  ASSERT_FALSE(picker->list().isEmpty());
  for (const auto& coupon : picker->list()) EXPECT_NE(coupon->title, "别人的券");
}

// One case of cutTime: a readable test name, the input, and the text expected back.
struct CutCase {
  const char* name;
  QString time;
  QString shown;
};

class CellCouponCutTest : public ::testing::TestWithParam<CutCase> {};

// Inputs of twelve characters or more lose their last eleven: 21 characters give the 10-character
// date, 19 give 8, 12 give 1; shorter inputs come back whole.
TEST_P(CellCouponCutTest, KeepsAllButTheLastElevenOfLongTimes) {
  EXPECT_EQ(CellCoupon::cutTime(GetParam().time), GetParam().shown);
  // Every expected result is at most eleven characters long, so a second cut must leave it
  // unchanged.
  EXPECT_EQ(CellCoupon::cutTime(CellCoupon::cutTime(GetParam().time)), CellCoupon::cutTime(GetParam().time))
      << "a cut time shows the same when cut again";
}

// The name field becomes the test name, so a failure names its case.
INSTANTIATE_TEST_SUITE_P(Cases, CellCouponCutTest,
                         ::testing::Values(CutCase{"TimeWithTenths", "2026-12-14 00:00:00.0", "2026-12-14"},
                                           CutCase{"TimeWithSeconds", "2026-12-14 23:59:59", "2026-12-"},
                                           CutCase{"TwelveCharacters", "2026-12-14 0", "2"},
                                           CutCase{"ElevenCharacters", "2026-12-14 ", "2026-12-14 "},
                                           CutCase{"DateOnly", "2026-12-14", "2026-12-14"},
                                           CutCase{"Empty", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// The cell is built bare, with only the two labels this check reads.
TEST(CellCouponFillTest, FillingNeverChangesTheRecord) {
  CellCoupon cell;
  cell.lblCoupon = new ui::Label(&cell);
  cell.lblTime = new ui::Label(&cell);
  CouponModel coupon;
  coupon.title = "加油券";
  coupon.begin_time = "2026-12-14 00:00:00.0";
  coupon.end_time = "2027-01-13 23:59:59.0";
  cell.fill(coupon, false);
  // Filling twice would expose a cut written back into the record, since the second fill would
  // start from changed times.
  cell.fill(coupon, false);
  // Each 21-character time loses its last eleven characters, leaving only the dates.
  EXPECT_EQ(cell.lblTime->text(), "有效期:2026-12-14 - 2027-01-13");
  EXPECT_EQ(coupon.begin_time, "2026-12-14 00:00:00.0");
  EXPECT_EQ(coupon.end_time, "2027-01-13 23:59:59.0");
}

}  // namespace
}  // namespace order_test
