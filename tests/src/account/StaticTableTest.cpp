// The static table base of the account forms (ui::TableViewController) and
// the nickname screen built on it.

#include <gtest/gtest.h>

#include "AccountFixture.h"
#include "account/ChangeNickNameVC.h"
#include "http/CurlTransfer.h"
#include "ui/lists/TableViewCell.h"
#include "ui/lists/TableViewController.h"

namespace account_test {
namespace {

class RecordingTable : public ui::TableViewController {
 public:
  void didSelectRowAtIndexPath(ui::TableView*, const ui::IndexPath& indexPath) override { taps << indexPath; }
  QList<ui::IndexPath> taps;
};

TEST(StaticTableTest, CellsGoToTheirSectionsWithTheirHeights) {
  RecordingTable table;
  table.view()->resize(375, 603);
  table.view()->show();
  auto* a = new ui::TableViewCell;
  auto* b = new ui::TableViewCell;
  auto* c = new ui::TableViewCell;
  table.addStaticCell(0, a, 80);
  table.addStaticCell(0, b);
  table.addStaticCell(2, c, 50);  // section 1 is made empty
  table.tableView()->setSectionHeaderHeight(15);
  table.tableView()->setSectionFooterHeight(1);
  table.tableView()->reloadData();
  table.tableView()->layoutIfNeeded();

  EXPECT_EQ(table.tableView()->numberOfSections(), 3);
  EXPECT_EQ(table.tableView()->numberOfRowsInSection(0), 2);
  EXPECT_EQ(table.tableView()->numberOfRowsInSection(1), 0);
  EXPECT_EQ(table.staticCell({2, 0}), c);
  EXPECT_EQ(table.staticCell({2, 1}), nullptr);
  EXPECT_EQ(table.tableView()->rectForRow({0, 0}).height(), 80);
  EXPECT_EQ(table.tableView()->rectForRow({0, 1}).height(), 44);
  EXPECT_EQ(table.tableView()->rectForRow({0, 0}).top(), 15) << "below the first section header";
  EXPECT_EQ(table.tableView()->cellForRowAtIndexPath({0, 1}), b);

  table.tableView()->tapRow({2, 0});
  ASSERT_EQ(table.taps.size(), 1);
  EXPECT_EQ(table.taps[0], (ui::IndexPath{2, 0}));
}

class NickNameTest : public AccountFixture {};

TEST_F(NickNameTest, FieldTakesTheKeyboardAndSavingSendsNothing) {
  auto* nick = pushMy<ChangeNickNameVC>("changeNickNameVC");
  ASSERT_NE(nick, nullptr);
  ASSERT_NE(nick->txtNickName, nullptr);
  EXPECT_TRUE(nick->txtNickName->isFirstResponder());
  enter(nick->txtNickName, "小王");
  // Other tabs' pages may have asked the server for their data; saving adds
  // no request of the app (the admin surface's own reads are not counted).
  auto appRequests = [this] {
    int n = 0;
    for (const QJsonValue& v : adminGet("/admin/requests").value("requests").toArray())
      if (v.toObject().value("path").toString().contains("/orvn/")) ++n;
    return n;
  };
  // Counted once every request the tabs sent has reached the server: under
  // load one may still be on its way after the screen has settled.
  const auto allAnswered = [] { return http::CurlTransfer::running() == 0; };
  settle();
  ASSERT_TRUE(waitFor(allAnswered));
  const int before = appRequests();
  nick->navigationItem()->rightBarButtonItem()->trigger();
  settle();
  ASSERT_TRUE(waitFor(allAnswered));
  EXPECT_EQ(myNav_->topViewController(), nick);
  EXPECT_TRUE(toasts(nick->view()).isEmpty());
  EXPECT_EQ(appRequests(), before);
}

}  // namespace
}  // namespace account_test
