// The exchange records and the exchange form: reload on appearance, the
// cell's formats, the amount checks in their order, one exchange per double
// tap, the success alert after 0.4 s over the records, refusal and failure.

#include "HomeFixture.h"
#include "model/ExchangeBeanModel.h"
#include "rewards/ExchangeBeanCell.h"
#include "rewards/ExchangeBeanVC.h"
#include "rewards/MakeExchangeBeanVC.h"
#include "ui/views/Button.h"
#include "ui/views/TextField.h"

namespace home_test {
namespace {

// Logged in on the My tab like the ledger tests; openRecords pushes the records list, and openForm
// reaches the form through the records' right bar button, leaving records directly under the form.
class ExchangeTest : public HomeFixture {
 protected:
  void SetUp() override {
    HomeFixture::SetUp();
    if (HasFatalFailure()) return;
    loginThroughServer();
    tabs_->setSelectedIndex(account_test::kMyTab);
    settle();
  }
  ExchangeBeanVC* openRecords() {
    myNav_->setNavigationBarHidden(false, false);  // as the My page does before each push
    records = ExchangeBeanVC::pushRecords(myNav_);
    settle();
    // The reply wait's result is ignored, so records are returned even if no answer came.
    if (records) waitForReply(records->view());
    return records;
  }
  // The form as the records' exchange button opens it, with its balance in.
  MakeExchangeBeanVC* openForm() {
    // The form is only reachable from the records' button, so a failure at either step gives null.
    if (!openRecords()) return nullptr;
    ui::BarButtonItem* item = records->navigationItem()->rightBarButtonItem();
    if (!item) return nullptr;
    item->trigger();
    settle();
    // Null if the button pushed some other screen.
    form = qobject_cast<MakeExchangeBeanVC*>(myNav_->topViewController());
    // The wait ends early only once the balance request was received and the label left "0"; with
    // a zero balance it runs the full five seconds, and its result is not checked.
    if (form) waitFor([this] { return !received("phonec_getBeanIntegral.do").isEmpty() && form->lblAllNum->text() != "0"; }, 5s);
    settle();
    return form;
  }
  ExchangeBeanCell* recordRow(int index) {
    return qobject_cast<ExchangeBeanCell*>(records->tableView()->cellForRowAtIndexPath({0, index}));
  }
  // Enters the amount, taps OK and settles without waiting for any server answer.
  void submit(const QString& amount) {
    enter(form->txtNum, amount);
    tapButton(form->btnOK);
    settle();
  }

  // Set by openRecords and openForm; null until then.
  ExchangeBeanVC* records = nullptr;
  MakeExchangeBeanVC* form = nullptr;
};

// Exchanged 30, then 12; newest first, row 0 shows 12 beans taken and 12 points given.
TEST_F(ExchangeTest, RecordsShowEarlierExchangesWithTheirSigns) {
  ASSERT_EQ(api("phonec_exchangeIntegralBean.do", "user_code=U1001&golden_bean=30").value("return_code").toInt(), 1);
  ASSERT_EQ(api("phonec_exchangeIntegralBean.do", "user_code=U1001&golden_bean=12").value("return_code").toInt(), 1);
  ASSERT_NE(openRecords(), nullptr);
  EXPECT_EQ(records->navigationItem()->title(), "兑换记录");
  EXPECT_EQ(lastQueryValue("phonec_exchangeBeanList.do", "user_code"), kDemoUser);
  EXPECT_EQ(lastQueryValue("phonec_exchangeBeanList.do", "page"), "1");
  ASSERT_GE(records->list().size(), 2);
  ASSERT_NE(recordRow(0), nullptr);
  EXPECT_EQ(recordRow(0)->lblBean->text(), "-12");
  EXPECT_EQ(recordRow(0)->lblIntegral->text(), "+12");
  EXPECT_EQ(recordRow(0)->lblTime->text().size(), 16);
  EXPECT_EQ(recordRow(1)->lblBean->text(), "-30");
  const QImage shot(saveWindowImage("exchange_records"));
  const QPointF rowLeft = recordRow(0)->mapTo(window_.get(), QPointF(4, ExchangeBeanVC::kRowHeight / 2));
  EXPECT_GE(rowLeft.y(), 64);
  EXPECT_EQ(shot.pixelColor((rowLeft * 2).toPoint()), QColor(Qt::white));
}

// A bare cell with labels created by hand and parented to it; fill() prefixes the signs
// unconditionally, so -5 becomes "--5" and "+-5", and a five-character time is kept whole.
TEST(ExchangeBeanCellTest, SignsBelongToTheFormats) {
  ExchangeBeanCell cell;
  cell.lblBean = new ui::Label(&cell);
  cell.lblIntegral = new ui::Label(&cell);
  cell.lblTime = new ui::Label(&cell);
  ExchangeBeanModel record;
  record.bean = 50;
  record.integral = 50;
  record.create_time = "2026-12-14 09:30:15.3";
  cell.fill(record);
  EXPECT_EQ(cell.lblBean->text(), "-50");
  EXPECT_EQ(cell.lblIntegral->text(), "+50");
  EXPECT_EQ(cell.lblTime->text(), "2026-12-14 09:30");
  record.bean = -5;
  record.integral = -5;
  record.create_time = "09:30";
  cell.fill(record);
  EXPECT_EQ(cell.lblBean->text(), "--5");
  EXPECT_EQ(cell.lblIntegral->text(), "+-5");
  EXPECT_EQ(cell.lblTime->text(), "09:30");
}

TEST_F(ExchangeTest, FormShowsTheBeansAvailable) {
  ASSERT_NE(openForm(), nullptr);
  EXPECT_EQ(form->navigationItem()->title(), "金豆兑换");
  // The label shows the bean half of balances().
  EXPECT_EQ(form->lblAllNum->text(), QString::number(balances().first));
  EXPECT_EQ(form->btnOK->cornerRadius(), 3);
  EXPECT_TRUE(form->btnOK->clipsToBounds());
  EXPECT_EQ(form->tableView()->rectForHeaderInSection(0).height(), 15);
  EXPECT_EQ(form->tableView()->rectForFooterInSection(0).height(), 15);
  enter(form->txtNum, "20");
  const QImage shot(saveWindowImage("exchange_form"));
  const QPointF button = form->btnOK->mapTo(window_.get(), QPointF(10, 10));
  // The point 10,10 inside OK, doubled for the saved image, is in the accent colour.
  EXPECT_EQ(shot.pixelColor((button * 2).toPoint()), QColor(244, 101, 33));
}

// The name becomes the parameterised test's name suffix; a null toast means the amount passes
// every check and is sent.
struct AmountCase {
  const char* name;
  const char* amount;
  const char* toast;  // null: sent
};

class ExchangeAmountTest : public ExchangeTest, public ::testing::WithParamInterface<AmountCase> {};

// Adding minus the excess sets the balance to exactly 100; a balance of 130 adds -30.
TEST_P(ExchangeAmountTest, ChecksTheAmountInOrderBeforeSending) {
  const AmountCase& c = GetParam();
  ASSERT_TRUE(addBeans(-(balances().first - 100)));  // a balance of exactly 100
  ASSERT_NE(openForm(), nullptr);
  ASSERT_EQ(form->lblAllNum->text(), "100");
  submit(QString::fromUtf8(c.amount));
  // A refused amount shows its toast, sends nothing and leaves the form on top; an accepted one
  // leaves the screen after one exchange request.
  if (c.toast) {
    EXPECT_TRUE(toasts(form->view()).contains(QString::fromUtf8(c.toast))) << toasts(form->view()).join('|').toStdString();
    EXPECT_TRUE(received("phonec_exchangeIntegralBean.do").isEmpty()) << "nothing is sent";
    EXPECT_EQ(myNav_->topViewController(), form);
  } else {
    ASSERT_TRUE(waitFor([this] { return !form || myNav_->topViewController() != form; }));
    EXPECT_EQ(received("phonec_exchangeIntegralBean.do").size(), 1);
  }
  // The static check, given "100" as the label text, must return the same toast, or an empty
  // string for an accepted amount, as the screen showed.
  EXPECT_EQ(MakeExchangeBeanVC::checkAmount(QString::fromUtf8(c.amount), "100"),
            c.toast ? QString::fromUtf8(c.toast) : QString());
}

// The checks run in this order: empty or blank asks for an amount; zero or letters only is refused
// as zero; a sign, a fraction or trailing letters is not a correct amount; anything above 100 is
// insufficient, a 23-digit number too rather than a format error; padding around 7 is accepted.
INSTANTIATE_TEST_SUITE_P(
    Amounts, ExchangeAmountTest,
    ::testing::Values(AmountCase{"Empty", "", "请输入兑换数量"}, AmountCase{"Blanks", "   ", "请输入兑换数量"},
                      AmountCase{"Zero", "0", "兑换数量不能为0"}, AmountCase{"Zeros", "000", "兑换数量不能为0"},
                      AmountCase{"Letters", "abc", "兑换数量不能为0"},
                      AmountCase{"Negative", "-5", "请输入正确的兑换数量"},
                      AmountCase{"Plus", "+5", "请输入正确的兑换数量"},
                      AmountCase{"Fraction", "5.5", "请输入正确的兑换数量"},
                      AmountCase{"TrailingLetters", "5a", "请输入正确的兑换数量"},
                      AmountCase{"AboveBalance", "101", "可兑换金豆数量不足"},
                      AmountCase{"FarAboveBalance", "99999999999999999999999", "可兑换金豆数量不足"},
                      AmountCase{"WholeBalance", "100", nullptr}, AmountCase{"Padded", " 7 ", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExchangeTest, TypedAmountsReachTheChecksAsTyped) {
  // Typed on the keyboard, key by key: the number pad drops nothing, so a
  // fraction or a sign is refused by the form instead of turning into
  // another number of beans.
  const struct {
    const char* typed;
    const char* toast;
  } cases[] = {{"5.5", "请输入正确的兑换数量"}, {"-5", "请输入正确的兑换数量"}, {"1e3", "请输入正确的兑换数量"}};
  // Each case clears the field, focuses it and types key by key, and the text must arrive exactly
  // as typed before OK is tapped.
  ASSERT_NE(openForm(), nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    form->txtNum->setText({});
    ASSERT_TRUE(form->txtNum->becomeFirstResponder());
    ui::test::typeText(form->txtNum, QString::fromUtf8(c.typed));
    EXPECT_EQ(form->txtNum->text(), QString::fromUtf8(c.typed));
    tapButton(form->btnOK);
    settle();
    EXPECT_TRUE(toasts(form->view()).contains(QString::fromUtf8(c.toast))) << toasts(form->view()).join('|').toStdString();
    EXPECT_TRUE(received("phonec_exchangeIntegralBean.do").isEmpty()) << "nothing is exchanged";
    EXPECT_EQ(myNav_->topViewController(), form);
    advance(1.0);  // the toast goes
  }
}

// The stack holds three screens with the form on top; after the first tap the form is exchanging
// with OK disabled, and calling btnOK_Click directly still sends no second request and pops only
// once, to the records.
TEST_F(ExchangeTest, DoubleTapSendsOneExchangeAndPopsOnceWithTheAlertLater) {
  const auto [beans, points] = balances();
  ASSERT_GE(beans, 25);
  ASSERT_NE(openForm(), nullptr);
  ASSERT_EQ(myNav_->viewControllers().size(), 3);
  enter(form->txtNum, "25");
  tapButton(form->btnOK);
  EXPECT_TRUE(form->isExchanging());
  EXPECT_FALSE(form->btnOK->isEnabled());
  form->btnOK_Click();  // a second tap while the first is on its way
  ASSERT_TRUE(waitFor([this] { return myNav_->topViewController() == records; }));
  settle();
  EXPECT_EQ(received("phonec_exchangeIntegralBean.do").size(), 1);
  EXPECT_EQ(lastQueryValue("phonec_exchangeIntegralBean.do", "golden_bean"), "25");
  EXPECT_EQ(myNav_->viewControllers().size(), 2) << "one pop";
  // The 25 beans moved into points one for one.
  EXPECT_EQ(balances(), qMakePair(beans - 25, points + 25));

  // No alert at 0.39 s, then one alert at 0.41 s.
  EXPECT_EQ(topAlert(), nullptr) << "the alert waits 0.4 s";
  advance(0.39);
  EXPECT_EQ(topAlert(), nullptr);
  advance(0.02);
  ui::AlertView* alert = topAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "提示");
  EXPECT_EQ(alert->message(), "兑换成功");
  ASSERT_EQ(alert->numberOfButtons(), 1);
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");

  // The records came on screen again and asked for page 1 anew.
  ASSERT_TRUE(waitForReply(records->view()));
  // At least two list requests: the first opening and the records reappearing after the pop.
  EXPECT_GE(received("phonec_exchangeBeanList.do").size(), 2);
  ASSERT_FALSE(records->list().isEmpty());
  EXPECT_EQ(records->list().first()->bean, 25);
}

// The balance is spent after the form read it, so 10 passes the local check against the shown
// label but is refused by the server; the form keeps its amount and re-enables OK, and no success
// alert follows.
TEST_F(ExchangeTest, RefusedExchangeKeepsTheFormAndTheAmount) {
  ASSERT_NE(openForm(), nullptr);
  const qint64 shown = form->lblAllNum->text().toLongLong();
  // More than 10 is needed so that 10 passes the local check against the stale label.
  ASSERT_GT(shown, 10);
  // The beans were spent elsewhere after the form showed its balance.
  ASSERT_TRUE(addBeans(-static_cast<int>(shown)));
  submit("10");
  ASSERT_TRUE(waitFor([this] { return !form->isExchanging(); }));
  settle();
  EXPECT_TRUE(toasts(form->view()).contains("金豆余额不足"));
  EXPECT_EQ(myNav_->topViewController(), form);
  EXPECT_EQ(form->txtNum->text(), "10");
  EXPECT_TRUE(form->btnOK->isEnabled());
  advance(1.0);
  EXPECT_EQ(topAlert(), nullptr);
}

// After a server error the form stays with its amount; once the toast has gone, a second tap goes
// through and returns to the records.
TEST_F(ExchangeTest, FailedExchangeKeepsTheFormAndCanBeSentAgain) {
  ASSERT_NE(openForm(), nullptr);
  ASSERT_TRUE(armFault("http500"));
  submit("5");
  ASSERT_TRUE(waitFor([this] { return !form->isExchanging(); }));
  settle();
  EXPECT_TRUE(toasts(form->view()).contains("网络异常"));
  EXPECT_EQ(myNav_->topViewController(), form);
  EXPECT_EQ(form->txtNum->text(), "5");
  advance(MyUtil::kToastSeconds + 0.5);  // the toast goes
  tapButton(form->btnOK);
  ASSERT_TRUE(waitFor([this] { return myNav_->topViewController() == records; }));
}

// An unknown user code makes the balance request fail with a toast; the label stays "0", so an
// amount of 1 is refused locally as above the balance.
TEST_F(ExchangeTest, RefusedBalanceLeavesTheLabelAsItWas) {
  auto info = Session::userInfo();
  info.insert("user_code", "U9999");
  base::UserDefaults::standard().setDictionary("user_info", info);
  ASSERT_NE(openRecords(), nullptr);
  records->navigationItem()->rightBarButtonItem()->trigger();
  settle();
  form = qobject_cast<MakeExchangeBeanVC*>(myNav_->topViewController());
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(waitFor([this] { return toasts(form->view()).contains("用户不存在"); }));
  EXPECT_EQ(form->lblAllNum->text(), "0");
  advance(MyUtil::kToastSeconds + 0.5);
  submit("1");
  EXPECT_TRUE(toasts(form->view()).contains("可兑换金豆数量不足"));
}

// The balance is whatever comes before the first comma, so ",5" gives empty text, and an empty
// balance makes any amount insufficient.
TEST(MakeExchangeBeanTest, BalanceIsTheTextBeforeTheFirstComma) {
  EXPECT_EQ(MakeExchangeBeanVC::beansOf("120,35"), "120");
  EXPECT_EQ(MakeExchangeBeanVC::beansOf("120"), "120");
  EXPECT_EQ(MakeExchangeBeanVC::beansOf(""), "");
  EXPECT_EQ(MakeExchangeBeanVC::beansOf(",5"), "");
  EXPECT_EQ(MakeExchangeBeanVC::checkAmount("5", ""), "可兑换金豆数量不足") << "no number on the label";
}

}  // namespace
}  // namespace home_test
