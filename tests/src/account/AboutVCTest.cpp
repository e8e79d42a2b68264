// About: the version field, and both service buttons asking before dialling.

#include "AccountFixture.h"
#include "account/AboutVC.h"
#include "app/AppConfig.h"
#include "ui/navigation/Application.h"
#include "ui/navigation/NavigationBar.h"
#include "ui/views/Label.h"
#include "ui/views/Metrics.h"

namespace account_test {
namespace {

class AboutVCTest : public AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    // Every URL the screen asks to open is recorded in `opened` instead of being opened. Returning
    // true reports success; AMachineThatCannotCallSaysSo swaps in a recorder that returns false.
    ui::Application::shared().setUrlOpenerForTesting([this](const QUrl& url) {
      opened << url;
      return true;
    });
    // The ASSERT_NE inside SetUp ends the test before its body runs, so no test dereferences a
    // null `about`.
    about = pushMy<AboutVC>("aboutVC");
    ASSERT_NE(about, nullptr);
  }
  void TearDown() override {
    // Clears the recorder, since its lambda captures this fixture and would outlive it in later
    // tests of the same process.
    ui::Application::shared().setUrlOpenerForTesting({});
    AccountFixture::TearDown();
  }

  AboutVC* about = nullptr;
  QList<QUrl> opened;
};

TEST_F(AboutVCTest, ShowsVersionInADisabledCentredField) {
  ui::TextField* version = about->versionField();
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->text(), "v1.0.3");
  EXPECT_FALSE(version->isEnabled());
  // Centred under the bars, 225 points from the top of the screen (geometry
  // is kept in whole points, so the half point of the centring rounds).
  EXPECT_NEAR(version->frame().x(), (ui::metrics::kScreenWidth - 70) / 2.0, 0.5);
  // The frame is measured inside the content view below the top bars, so the screen offset of 225
  // is reduced by the bars' height.
  EXPECT_EQ(version->frame().y(), 225 - ui::metrics::kTopBarsHeight);
  EXPECT_EQ(version->frame().size(), QSizeF(70, 30));
  // Masking drops the vertical alignment flags, so only the horizontal centring is compared.
  EXPECT_EQ(version->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

// One row per way to call. `name` becomes the test-name suffix, and `title` is the button text
// looked up on the screen.
struct ServiceButtonCase {
  const char* name;
  const char* title;
};

// Every TEST_P below runs once per ServiceButtonCase, so both buttons are held to the same
// confirm-then-dial behaviour.
class AboutCallTest : public AboutVCTest, public ::testing::WithParamInterface<ServiceButtonCase> {};

TEST_P(AboutCallTest, AsksBeforeDiallingAndCancelDialsNothing) {
  tapButton(buttonTitled(about->view(), QString::fromUtf8(GetParam().title)));
  ui::AlertView* alert = topAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "提示");
  // The expected text is built from the configured number, so changing the number doesn't break
  // this check.
  EXPECT_EQ(alert->message(), QStringLiteral("确定拨打电话：%1？").arg(AppConfig::serviceTelephone()));
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
  EXPECT_EQ(alert->buttonTitleAtIndex(1), "确定");
  EXPECT_TRUE(opened.isEmpty()) << "nothing is dialled before the answer";
  // Index 0 is the cancel button, as checked above.
  alert->tapButtonAtIndex(0);
  EXPECT_TRUE(opened.isEmpty());
}

TEST_P(AboutCallTest, ConfirmDialsTheServiceNumber) {
  tapButton(buttonTitled(about->view(), QString::fromUtf8(GetParam().title)));
  ASSERT_NE(topAlert(), nullptr);
  topAlert()->tapButtonAtIndex(1);
  ASSERT_EQ(opened.size(), 1);
  // Both the whole string and the parsed path are compared, so a form with slashes or a host part
  // would not pass.
  EXPECT_EQ(opened[0].scheme(), "tel");
  EXPECT_EQ(opened[0].toString(), "tel:" + AppConfig::serviceTelephone());
  EXPECT_EQ(opened[0].path(), AppConfig::serviceTelephone());
}

TEST_P(AboutCallTest, AMachineThatCannotCallSaysSo) {
  // This replaces the fixture's recorder for this test only; TearDown still clears it.
  ui::Application::shared().setUrlOpenerForTesting([this](const QUrl& url) {
    opened << url;
    return false;  // nothing here places calls
  });
  tapButton(buttonTitled(about->view(), QString::fromUtf8(GetParam().title)));
  ASSERT_NE(topAlert(), nullptr);
  topAlert()->tapButtonAtIndex(1);
  // The opener is still asked once. The refusal comes back through its false result, which the
  // screen shows as a toast.
  EXPECT_EQ(opened.size(), 1);
  EXPECT_EQ(toasts(about->view()), QStringList{"此设备无法拨打电话"});
  // After one second of advanced time the toast is expected to be gone.
  advance(1.0);
  EXPECT_TRUE(toasts(about->view()).isEmpty());
}

// The name generator gives names such as
// Buttons/AboutCallTest.ConfirmDialsTheServiceNumber/ServiceRow.
INSTANTIATE_TEST_SUITE_P(Buttons, AboutCallTest,
                         ::testing::Values(ServiceButtonCase{"ServiceRow", "客服热线"},
                                           ServiceButtonCase{"CallButton", "拨打客服电话"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AboutVCTest, ServiceNumberIsDigits) {
  // Digits only, so the number goes into the tel: URL unescaped and the string and path
  // comparisons above hold.
  EXPECT_TRUE(QRegularExpression("^[0-9]+$").match(AppConfig::serviceTelephone()).hasMatch());
}

// What the picture shows: the title, the version, the service number and both
// ways to call it, all on screen.
TEST_F(AboutVCTest, Screenshot) {
  EXPECT_EQ(myNav_->navigationBar()->titleText(), "关于我们");
  EXPECT_EQ(about->versionField()->text(), "v1.0.3");
  EXPECT_TRUE(ui::test::shownInside(about->versionField(), window_.get()));
  for (const char* title : {"客服热线", "拨打客服电话"})
    EXPECT_TRUE(ui::test::shownInside(buttonTitled(about->view(), QString::fromUtf8(title)), window_.get())) << title;
  const ui::Label* number = nullptr;
  // Scans every label under the view. The last label whose text equals the number is kept; if none
  // matches, `number` stays null.
  for (const ui::Label* label : about->view()->findChildren<ui::Label*>())
    if (label->text() == AppConfig::serviceTelephone()) number = label;
  EXPECT_TRUE(ui::test::shownInside(number, window_.get())) << "the service number";
  saveWindow("about");
}

}  // namespace
}  // namespace account_test
