// Personal info: what it shows from the session, where each row leads, and
// logout with its confirmation.

#include <QPointer>

#include "AccountFixture.h"
#include "imaging/AvatarImage.h"
#include "account/ChangeCoverVC.h"
#include "account/ChangePwdVC.h"
#include "account/MyInfoVC.h"
#include "ui/views/ImageView.h"
#include "ui/views/Label.h"
#include "ui/lists/TableView.h"

namespace account_test {
namespace {

// SetUp logs in through the server and pushes MyInfoVC, so the stack is the root screen plus info;
// row tests count on 3 after a further push.
class MyInfoVCTest : public AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    loginThroughServer();
    info = pushMy<MyInfoVC>("myInfoVC");
    ASSERT_NE(info, nullptr);
  }
  // Taps through the table's own tap handling, then settle lets any push or alert finish before
  // the test looks.
  void tapRow(int section, int row) {
    info->tableView()->tapRow({section, row});
    settle();
  }

  MyInfoVC* info = nullptr;
};

TEST_F(MyInfoVCTest, ShowsNameAndPhoneOfTheSession) {
  EXPECT_EQ(info->lblName->text(), Session::userInfoValue("person_name"));
  EXPECT_FALSE(info->lblName->text().isEmpty());
  EXPECT_EQ(info->lblPhone->text(), kDemoPhone);
  EXPECT_FALSE(info->imgHead->image().isNull()) << "the placeholder shows until the avatar arrives";
}

// user_info is changed in UserDefaults behind the screen's back while ChangePwdVC covers it; the
// new name shows only because popping back makes info re-read the session as it appears.
TEST_F(MyInfoVCTest, RefreshesEachTimeItAppears) {
  auto* pwd = pushMy<ChangePwdVC>("changePwdVC");
  ASSERT_NE(pwd, nullptr);
  auto user = Session::userInfo();
  user.insert("person_name", "李四");
  base::UserDefaults::standard().setDictionary("user_info", user);
  myNav_->popViewController(false);
  settle();
  EXPECT_EQ(info->lblName->text(), "李四");
}

struct RowCase {
  const char* name;
  int section;
  int row;
  // Compared by string against the top screen's metaObject()->className().
  const char* pushed;  // class name of the pushed screen, or null
};

class MyInfoRowTest : public MyInfoVCTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(MyInfoRowTest, RowLeadsWhereItShouldAndIsDeselected) {
  const RowCase& c = GetParam();
  tapRow(c.section, c.row);
  // A null pushed means the row leads nowhere: info stays on top and no alert opens. Either way
  // the tapped row is deselected.
  if (c.pushed) {
    ASSERT_EQ(myNav_->viewControllers().size(), 3);
    EXPECT_STREQ(myNav_->topViewController()->metaObject()->className(), c.pushed);
  } else {
    EXPECT_EQ(myNav_->topViewController(), info);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().isEmpty());
  }
  EXPECT_FALSE(info->tableView()->indexPathForSelectedRow().has_value());
}

INSTANTIATE_TEST_SUITE_P(Rows, MyInfoRowTest,
                         ::testing::Values(RowCase{"Avatar", 0, 0, "ChangeCoverVC"},
                                           RowCase{"Name", 0, 1, nullptr},
                                           RowCase{"Phone", 0, 2, nullptr},
                                           RowCase{"Password", 1, 0, "ChangePwdVC"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MyInfoVCTest, LogoutAsksFirstAndCancelKeepsTheSession) {
  // Section 2 row 0 is the logout row; the tap opens the confirmation alert rather than logging
  // out.
  tapRow(2, 0);
  ui::AlertView* alert = topAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "提示");
  EXPECT_EQ(alert->message(), "确定退出登录？");
  ASSERT_EQ(alert->numberOfButtons(), 2);
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
  EXPECT_EQ(alert->buttonTitleAtIndex(1), "确定");
  alert->tapButtonAtIndex(0);
  settle();
  EXPECT_TRUE(Session::isLoggedIn());
  // The on-disk is_login value stays "1" after Cancel.
  EXPECT_EQ(sessionFile().value("is_login").toString(), "1");
  EXPECT_EQ(myNav_->topViewController(), info);
}

TEST_F(MyInfoVCTest, ConfirmedLogoutRemovesBothKeysOnDiskAndPops) {
  QPointer<MyInfoVC> screen(info);
  tapRow(2, 0);
  ASSERT_NE(topAlert(), nullptr);
  // Button index 1 is the confirm button.
  topAlert()->tapButtonAtIndex(1);
  settle();
  EXPECT_FALSE(Session::isLoggedIn());
  const QJsonObject disk = sessionFile();
  EXPECT_FALSE(disk.contains("is_login"));
  EXPECT_FALSE(disk.contains("user_info"));
  EXPECT_EQ(myNav_->viewControllers().size(), 1);
  // A null QPointer means MyInfoVC was deleted once popped, not just hidden.
  EXPECT_TRUE(screen.isNull());
}

TEST_F(MyInfoVCTest, ShowsTheAvatarFromTheCoverUrl) {
  // The placeholder is built the same way the screen builds it, so equal pixels mean the avatar
  // has not arrived yet.
  const ui::Image placeholder = AvatarImage::disc(ui::Image::named(AvatarImage::kPlaceholder));
  // The demo customer has an avatar on the server; it replaces the placeholder.
  ASSERT_FALSE(Session::userInfoValue("cover").isEmpty());
  // Waits up to 5 s for the avatar download to replace the placeholder.
  EXPECT_TRUE(waitFor([&] { return info->imgHead->image().pixels() != placeholder.pixels(); }, 5s));
}

// What the picture shows: the customer's own avatar (arrived, not the
// placeholder), name and phone, all on screen.
TEST_F(MyInfoVCTest, Screenshot) {
  const ui::Image placeholder = AvatarImage::disc(ui::Image::named(AvatarImage::kPlaceholder));
  // Waits up to 3 s for the avatar before the picture is taken.
  EXPECT_TRUE(waitFor([&] { return info->imgHead->image().pixels() != placeholder.pixels(); }, 3s));
  EXPECT_EQ(info->lblName->text(), Session::userInfoValue("person_name"));
  EXPECT_EQ(info->lblPhone->text(), kDemoPhone);
  const QWidget* shown[] = {info->imgHead, info->lblName, info->lblPhone};
  for (const QWidget* widget : shown) EXPECT_TRUE(ui::test::shownInside(widget, window_.get()));
  saveWindow("myinfo");
}

}  // namespace
}  // namespace account_test
