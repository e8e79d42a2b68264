// The daily sign-in: the button's states, signing in with its alert and
// reload, refusal and failure, the paged records and their cells, the two web
// pages, and the sign-in state read from return_info.

#include "HomeFixture.h"
#include "home/SignRecordCell.h"
#include "home/SignVC.h"
#include "model/SignInModel.h"
#include "ui/views/Button.h"

namespace home_test {
namespace {

// Fixture that logs in through the server before each test and keeps the sign-in page the last
// open() found in `sign`, so every helper below acts on that page.
class SignVCTest : public HomeFixture {
 protected:
  void SetUp() override {
    HomeFixture::SetUp();
    // A fatal failure in the base setup leaves nothing to log in through, so the login is skipped
    // and the test ends on that failure.
    if (HasFatalFailure()) return;
    loginThroughServer();
  }
  // The page as the home page's second item opens it.
  SignVC* open() {
    tapIcon(0, 1);
    // topAs gives null when the top page is not a SignVC, which is why each test asserts on open()
    // before touching `sign`.
    sign = topAs<SignVC>();
    return sign;
  }
  // Waits for the reply to the page's latest request on its own view; used after each open, pull
  // and sign-in before reading the list or the button.
  bool waitForList() { return waitForReply(sign->view()); }
  SignRecordCell* row(int index) {
    // Section 0, row `index`; qobject_cast yields null when the cell there is not a
    // SignRecordCell.
    return qobject_cast<SignRecordCell*>(sign->tableView->cellForRowAtIndexPath({0, index}));
  }
  ui::RefreshFooter* footer() { return sign->tableView->refreshFooter(); }
  // Counts the record requests whose `page` item equals `page`, so a failed pull-up and its retry
  // count 2 for the same page.
  qsizetype pagesAsked(int page) {
    qsizetype n = 0;
    for (const QString& q : received("phonec_querySignInfo.do"))
      if (QUrlQuery(q).queryItemValue("page") == QString::number(page)) ++n;
    return n;
  }

  // Null until open() sets it.
  SignVC* sign = nullptr;
};

TEST_F(SignVCTest, ButtonWaitsGreyUntilTheFirstAnswer) {
  ASSERT_TRUE(postAdmin("/admin/fault?kind=delay&seconds=2"));  // the first answer takes its time
  ASSERT_NE(open(), nullptr);
  EXPECT_FALSE(sign->btnSign->isEnabled());
  // Both the disabled-state title and colour and the current ones are checked, which shows the
  // button is drawn in its disabled look.
  EXPECT_EQ(sign->btnSign->title(ui::Button::Disabled), "签到");
  EXPECT_EQ(sign->btnSign->titleColor(ui::Button::Disabled), QColor(184, 184, 184));
  EXPECT_EQ(sign->btnSign->currentTitle(), "签到");
  EXPECT_EQ(sign->btnSign->currentTitleColor(), QColor(184, 184, 184));
  ui::test::tap(sign->btnSign);
  settle();
  // The tap lands while the delayed first answer is still pending and the overlay is up.
  EXPECT_TRUE(received("phonec_signIn.do").isEmpty()) << "no sign-in before the state is known";
  EXPECT_TRUE(progressShowing(sign->view()));
  EXPECT_TRUE(waitForList());
  // The first record request carries the logged-in user's code and page 1.
  EXPECT_EQ(lastQueryValue("phonec_querySignInfo.do", "user_code"), kDemoUser);
  EXPECT_EQ(lastQueryValue("phonec_querySignInfo.do", "page"), "1");
}

TEST_F(SignVCTest, SigningInShowsThePointsThenPageOneWithTheButtonDone) {
  // Three past sign-ins give a day count of 3 and three records before today's.
  signInOnPastDays(3);
  ASSERT_NE(open(), nullptr);
  ASSERT_TRUE(waitForList());
  EXPECT_TRUE(sign->btnSign->isEnabled());
  EXPECT_EQ(sign->btnSign->currentTitle(), "签到");
  EXPECT_EQ(sign->lblDay->text(), "3");
  EXPECT_EQ(sign->list().size(), 3);
  saveWindow("sign_before");

  // The points before signing in, so the 5-point award can be checked against the server's
  // balance.
  const qint64 pointsBefore = balances().second;
  tapButton(sign->btnSign);
  ASSERT_TRUE(waitForReply(sign->view()));
  ui::AlertView* alert = topAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "提示");
  EXPECT_EQ(alert->message(), "签到成功，恭喜您获得5积分");
  ASSERT_EQ(alert->numberOfButtons(), 1);
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
  EXPECT_EQ(balances().second, pointsBefore + 5);
  // Counted before the alert is dismissed, so the check below shows the page reloads once, and
  // only after the button is tapped.
  const qsizetype asked = received("phonec_querySignInfo.do").size();
  alert->tapButtonAtIndex(0);
  settle();
  ASSERT_TRUE(waitForList());
  EXPECT_EQ(received("phonec_querySignInfo.do").size(), asked + 1);
  EXPECT_FALSE(sign->btnSign->isEnabled());
  EXPECT_EQ(sign->btnSign->currentTitle(), "已签到");
  EXPECT_EQ(sign->lblDay->text(), "4");
  ASSERT_EQ(sign->list().size(), 4);
  ASSERT_NE(row(0), nullptr);
  EXPECT_EQ(row(0)->lblSignIntegral->text(), "+5");
  EXPECT_EQ(row(0)->lblSignTime->text().size(), 10) << "the date alone";
  const QImage shot(saveWindowImage("sign_after"));
  // The signed button: white disc in the accent header.
  const QPointF centre = sign->btnSign->mapTo(window_.get(), QPointF(sign->btnSign->width() / 2, 8));
  EXPECT_EQ(shot.pixelColor((centre * 2).toPoint()), QColor(Qt::white));
}

TEST_F(SignVCTest, AlreadySignedTodayShowsTheDoneButton) {
  // Signing in through the API first makes the page's first state reply already say signed today.
  ASSERT_EQ(api("phonec_signIn.do", "user_code=U1001").value("return_code").toInt(), 1);
  ASSERT_NE(open(), nullptr);
  ASSERT_TRUE(waitForList());
  EXPECT_FALSE(sign->btnSign->isEnabled());
  EXPECT_EQ(sign->btnSign->currentTitle(), "已签到");
  EXPECT_EQ(sign->lblDay->text(), "1");
}

TEST_F(SignVCTest, RefusedSignInToastsWithoutReload) {
  ASSERT_NE(open(), nullptr);
  ASSERT_TRUE(waitForList());
  // Signed in elsewhere meanwhile: the server refuses the second one.
  ASSERT_EQ(api("phonec_signIn.do", "user_code=U1001").value("return_code").toInt(), 1);
  // Counted before the tap, to show the refusal brings no reload.
  const qsizetype asked = received("phonec_querySignInfo.do").size();
  tapButton(sign->btnSign);
  ASSERT_TRUE(waitForReply(sign->view()));
  EXPECT_TRUE(toasts(sign->view()).contains("今天已经签到过了"));
  EXPECT_EQ(topAlert(), nullptr);
  EXPECT_EQ(received("phonec_querySignInfo.do").size(), asked);
  EXPECT_TRUE(sign->btnSign->isEnabled());
}

TEST_F(SignVCTest, FailedSignInToastsNetworkError) {
  ASSERT_NE(open(), nullptr);
  ASSERT_TRUE(waitForList());
  // The next request answers HTTP 500, so the sign-in fails as a network error rather than a
  // refusal.
  ASSERT_TRUE(armFault("http500"));
  tapButton(sign->btnSign);
  ASSERT_TRUE(waitForReply(sign->view()));
  EXPECT_TRUE(toasts(sign->view()).contains("网络异常"));
  EXPECT_EQ(topAlert(), nullptr);
}

TEST_F(SignVCTest, RecordsComePageByPageAndAFailedPullUpAsksForTheSamePageAgain) {
  // 12 records with pages of 10: page 1 full, page 2 holds the last 2.
  signInOnPastDays(12);
  ASSERT_NE(open(), nullptr);
  ASSERT_TRUE(waitForList());
  EXPECT_EQ(sign->list().size(), 10);
  EXPECT_EQ(footer()->state(), ui::RefreshControl::State::Idle) << "a full page leaves room for more";

  // The fault hits the page-2 request: the list stays at 10, the page number stays 1 and the
  // footer goes back to Idle so pulling up can try again.
  ASSERT_TRUE(armFault("http500"));
  sign->pullUp();
  ASSERT_TRUE(waitForList());
  EXPECT_TRUE(toasts(sign->view()).contains("网络异常"));
  EXPECT_EQ(sign->list().size(), 10);
  EXPECT_EQ(sign->page(), 1);
  EXPECT_EQ(footer()->state(), ui::RefreshControl::State::Idle);

  // The retry asks for page 2 again and gets 2 records, fewer than a page, so the footer reports
  // no more data and page 3 is never asked for.
  sign->pullUp();
  ASSERT_TRUE(waitForList());
  EXPECT_EQ(pagesAsked(2), 2) << "page 2 asked again after its failure";
  EXPECT_EQ(pagesAsked(3), 0);
  EXPECT_EQ(sign->list().size(), 12);
  EXPECT_EQ(footer()->state(), ui::RefreshControl::State::NoMoreData);

  // Pulling down reloads page 1, replacing the 12 rows with the first 10.
  sign->pullDown();
  ASSERT_TRUE(waitForList());
  EXPECT_EQ(sign->list().size(), 10) << "a pull-down starts over at page 1";
}

TEST_F(SignVCTest, RefusedFirstPageEmptiesTheListAndKeepsTheButton) {
  signInOnPastDays(2);
  ASSERT_NE(open(), nullptr);
  ASSERT_TRUE(waitForList());
  ASSERT_EQ(sign->list().size(), 2);
  ASSERT_TRUE(sign->btnSign->isEnabled());
  // A user code the server does not know makes it refuse the first page.
  auto info = Session::userInfo();
  info.insert("user_code", "U9999");
  base::UserDefaults::standard().setDictionary("user_info", info);
  // The page keeps the code it read when it was built: make a new one.
  homeNav->popViewController(false);
  settle();
  ASSERT_NE(open(), nullptr);
  ASSERT_TRUE(waitForList());
  EXPECT_TRUE(toasts(sign->view()).contains("用户不存在"));
  EXPECT_TRUE(sign->list().isEmpty());
  EXPECT_FALSE(sign->btnSign->isEnabled()) << "still waiting";
  // After the refused first page the footer shows no more data, so no pull-up asks again.
  EXPECT_EQ(footer()->state(), ui::RefreshControl::State::NoMoreData);
}

TEST_F(SignVCTest, WebPagesCarryTheEscapedUserCode) {
  auto info = Session::userInfo();
  // A code with a space and a slash: the web addresses carry the space as %20 and the slash as it
  // is.
  info.insert("user_code", "U1 0/01");
  base::UserDefaults::standard().setDictionary("user_info", info);
  ASSERT_NE(open(), nullptr);
  ASSERT_TRUE(waitForList());
  advance(MyUtil::kToastSeconds + 0.5);  // the refusal's toast goes
  ui::Button* rule = buttonTitled(sign->view(), "签到规则");
  ASSERT_NE(rule, nullptr);
  tapButton(rule);
  settle();
  auto* web = topAs<GlobalWebViewVC>();
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->strTitle, "签到规则");
  EXPECT_EQ(web->url, ServerConfig::urlFor("phone_toIosSignRule.do") + "?user_code=U1%200/01");
  // Back to the sign-in page before the right bar item is triggered.
  homeNav->popViewController(false);
  settle();
  ui::BarButtonItem* right = sign->navigationItem()->rightBarButtonItem();
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(right->title(), "幸运转盘");
  right->trigger();
  settle();
  web = topAs<GlobalWebViewVC>();
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->strTitle, "幸运转盘");
  EXPECT_EQ(web->url, ServerConfig::urlFor("phone_toIosTurntable.do") + "?user_code=U1%200/01");
}

TEST(SignStateTest, ReadsTheFlagAndTheDaysAndNeverPastTheEnd) {
  const struct {
    const char* info;
    bool signedToday;
    const char* days;
  } cases[] = {{"1,12", true, "12"}, {"0,12", false, "12"}, {"2,3", false, "3"}, {"1", true, ""},
               {"", false, ""},      {",", false, ""},      {"1,2,3", true, "2"}, {"1,", true, ""}};
  for (const auto& c : cases) {
    const SignVC::SignState state = SignVC::parseSignState(c.info);
    EXPECT_EQ(state.signedToday, c.signedToday) << c.info;
    EXPECT_EQ(state.days, c.days) << c.info;
  }
}

TEST(SignRecordCellTest, ShowsTheDateAloneAndThePointsWithAPlus) {
  // A cell built by hand: its two labels are created here with the cell as parent before fill()
  // writes to them.
  SignRecordCell cell;
  cell.lblSignTime = new ui::Label(&cell);
  cell.lblSignIntegral = new ui::Label(&cell);
  const struct {
    const char* time;
    qint64 integral;
    const char* date;
    const char* points;
  } cases[] = {{"2026-12-14 09:30:00", 5, "2026-12-14", "+5"},
               {"2026-12-14", 12, "2026-12-14", "+12"},
               {"", 0, "", "+0"},
               {" 09:30", 1, "", "+1"}};
  // One cell serves every case, so each fill() must overwrite both labels.
  for (const auto& c : cases) {
    SignInModel record;
    record.create_time = c.time;
    record.integral = c.integral;
    cell.fill(record);
    EXPECT_EQ(cell.lblSignTime->text(), c.date) << c.time;
    EXPECT_EQ(cell.lblSignIntegral->text(), c.points) << c.time;
  }
}

}  // namespace
}  // namespace home_test
