// Double-clicks on the account screens, with transitions that move on the
// clock: a screen that is coming in or going away takes no clicks, so a
// double-click opens one screen, submits once and goes back once.

#include <QPointer>

#include "AccountFixture.h"
#include "WindowInput.h"
#include "account/ChangePwdVC.h"
#include "account/MyInfoVC.h"
#include "my/MyVC.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/navigation/NavigationBar.h"

namespace account_test {
namespace {

class DoubleClickTest : public AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    loginThroughServer();
  }
  // Transitions take their time on the test's clock from here on.
  void animateTransitions() { ui::Animation::setSpeed(1.0); }
  // Lets every running transition end.
  void finishTransitions() {
    advance(1.0);
    settle();
  }
};

TEST_F(DoubleClickTest, DoubleClickOnThePersonalInfoRowOpensOneScreen) {
  animateTransitions();
  auto* my = qobject_cast<MyVC*>(myNav_->rootViewController());
  ASSERT_NE(my, nullptr);
  ui::TableViewCell* row = my->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, 0});  // "个人中心"
  ASSERT_NE(row, nullptr);
  ui::test::doubleClickInWindow(row);
  EXPECT_TRUE(window_->isInTransition());
  finishTransitions();
  EXPECT_FALSE(window_->isInTransition());
  ASSERT_EQ(myNav_->viewControllers().size(), 2);
  auto* info = qobject_cast<MyInfoVC*>(myNav_->topViewController());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->view()->x(), 0) << "the screen slid all the way in";
  EXPECT_EQ(tabs_->presentedViewController(), nullptr);
  // Once it is in, clicks work again: the password row opens the next screen.
  ui::TableViewCell* pwdRow = info->tableView()->cellForRowAtIndexPath(ui::IndexPath{1, 0});
  ASSERT_NE(pwdRow, nullptr);
  ui::test::clickInWindow(window_.get(), pwdRow->mapTo(window_.get(), QRectF(pwdRow->rect()).center()));
  finishTransitions();
  EXPECT_EQ(myNav_->viewControllers().size(), 3) << "clicks work again after the transition";
}

TEST_F(DoubleClickTest, DoubleClickOnBackGoesBackOnce) {
  auto* info = pushMy<MyInfoVC>("myInfoVC");
  auto* pwd = pushMy<ChangePwdVC>("changePwdVC");
  ASSERT_NE(pwd, nullptr);
  QPointer<ChangePwdVC> gone(pwd);
  animateTransitions();
  QWidget* back = myNav_->navigationBar()->backButton();
  ASSERT_NE(back, nullptr);
  ASSERT_TRUE(back->isVisible());
  ui::test::doubleClickInWindow(back);
  finishTransitions();
  EXPECT_EQ(myNav_->topViewController(), info);
  EXPECT_EQ(myNav_->viewControllers().size(), 2);
  EXPECT_TRUE(gone.isNull()) << "the popped screen is deleted once it has slid out";
}

TEST_F(DoubleClickTest, DoubleClickOnConfirmSubmitsOnceAndGoesBackOnce) {
  auto* info = pushMy<MyInfoVC>("myInfoVC");
  auto* pwd = pushMy<ChangePwdVC>("changePwdVC");
  ASSERT_NE(pwd, nullptr);
  enter(pwd->txtOldPwd, kDemoPassword);
  enter(pwd->txtPwd1, "abc123");
  enter(pwd->txtPwd2, "abc123");
  animateTransitions();
  QPointer<ChangePwdVC> screen(pwd);
  const QPointF savePoint = pwd->btnSave->mapTo(window_.get(), QRectF(pwd->btnSave->rect()).center());
  ui::test::doubleClickInWindow(pwd->btnSave);
  ASSERT_TRUE(waitFor([&] { return screen.isNull() || myNav_->topViewController() != pwd; }));
  // The reply came and the screen slides out: clicks at the button's place
  // (over the row of the screen below) are dropped meanwhile.
  ui::test::doubleClickInWindow(window_.get(), savePoint);
  finishTransitions();
  settle();
  EXPECT_EQ(received("phonec_resetPwd.do").size(), 1);
  EXPECT_EQ(myNav_->topViewController(), info);
  EXPECT_EQ(myNav_->viewControllers().size(), 2);
  EXPECT_EQ(tabs_->presentedViewController(), nullptr);
}

}  // namespace
}  // namespace account_test
