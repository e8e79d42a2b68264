// The own rating screen: header scores, one card in the own form, the photo
// browser, refusals and failures, and the card form kept apart from the feed.
#include <gtest/gtest.h>

#include "RatingFixture.h"
#include "views/KyrStarEvaluationView.h"
#include "util/MyHelper.h"
#include "feed/GlobalCommentVC.h"
#include "rating/OrderCommentVC.h"
#include "rating/TableViewCell.h"
#include "widgets/ImageBrowser.h"

using rating_test::RatingFixture;
using rating_test::SeedRating;

namespace {

// Rated order whose only photo is in the third picture slot.
const QString kRated = "6170000000000001";
// Rated order with no photos.
const QString kRatedWithout = "6170000000000002";

class OrderCommentVCTest : public RatingFixture {
 protected:
  QList<SeedRating> seedRatings() const override {
    // Only the third picture slot is filled, so the screen should build exactly one image URL.
    // With send 3 and oils 4, the header rows read 3, 4, 5.
    SeedRating one{"", "油品很好，师傅准时送达，加油过程规范。[赞] #送油到家#", 5, {"", "", "rate_3.jpg"}};
    one.user = "U1001";
    one.order = kRated;
    one.send = 3;
    one.oils = 4;
    SeedRating plain{"", "送得很快", 4, {}};
    plain.user = "U1001";
    plain.order = kRatedWithout;
    return {one, plain};
  }
  void SetUp() override {
    RatingFixture::SetUp();
    loginDemo();
  }
  // Sets the comment flag to "0" before pushing, which is global state that
  // FeedAndOwnRatingOnTwoTabsKeepTheirOwnCards relies on. The progress overlay going away marks
  // the request as finished.
  OrderCommentVC* open(const QString& order) {
    ui::NavigationController* nav = tabNav(rating_test::kOrdersTab);
    MyHelper::setCommentFlag("0");
    auto* screen = new OrderCommentVC();
    screen->strTitle = "我的评价";
    screen->order_code = order;
    screen->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(screen, true);
    settle();
    EXPECT_TRUE(waitFor([&] { return !progressShowing(screen->view()); }));
    return screen;
  }
  // Rows in header order: send, oils, overall.
  static QList<double> scores(OrderCommentVC* s) {
    return {s->starView1->actualScore(), s->starView2->actualScore(), s->starView3->actualScore()};
  }
};

TEST_F(OrderCommentVCTest, ShowsTheScoresAndOneOwnCard) {
  OrderCommentVC* screen = open(kRated);
  EXPECT_EQ(screen->title(), "我的评价");
  EXPECT_EQ(scores(screen), (QList<double>{3, 4, 5}));
  EXPECT_EQ(screen->user_code, "U1001");
  const QStringList asked = received("phonec_getOrderAppraise.do");
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].contains("order_code=" + kRated));
  EXPECT_TRUE(asked[0].contains("user_code=U1001"));
  ASSERT_EQ(screen->dataSource.size(), 1);
  // The screen shows one card built in the own form without star rows. The server's name and date
  // are cleared for it.
  auto* card = qobject_cast<TableViewCell*>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->mode(), CellLayout::Mode::Own);
  EXPECT_EQ(card->starView1, nullptr) << "no star rows in the card";
  const auto& status = *card->cellLayout()->statusModel;
  EXPECT_TRUE(status.name.isEmpty());
  EXPECT_TRUE(status.date.isEmpty());
  EXPECT_EQ(status.imgs.size(), 1) << "pic_name3 alone";
  EXPECT_TRUE(status.imgs[0].endsWith("/img_small/rate_3.jpg"));
  const QRectF photo = CellLayout::rectFromString(card->cellLayout()->imagePostionArray[0]);
  // The photo counts as loaded once its centre pixel no longer shows pictureBackground.
  ASSERT_TRUE(waitFor([&] {
    return card->asyncDisplayView()->isDrawn() &&
           QColor(windowImage().pixel(card->mapTo(window_.get(), photo.center().toPoint()))) !=
               CellLayout::pictureBackground();
  }));
  ASSERT_TRUE(QFile::exists(saveWindow("rating_own")));
  // Stars as the customer sees them: the third row is full, the first is not.
  EXPECT_LT(screen->starView1->frontView()->width(), screen->starView3->frontView()->width());

  // Tapping the photo opens one browser at index 0 holding that single picture.
  ui::test::tap(card->asyncDisplayView(), photo.center());
  ASSERT_EQ(widgets::ImageBrowser::visibleBrowsers().size(), 1);
  EXPECT_EQ(widgets::ImageBrowser::visibleBrowsers().first()->currentIndex(), 0);
  EXPECT_EQ(widgets::ImageBrowser::visibleBrowsers().first()->items().size(), 1);
}

TEST_F(OrderCommentVCTest, RatingWithoutPhotosShowsTextAndTapsDoNothing) {
  OrderCommentVC* screen = open(kRatedWithout);
  ASSERT_EQ(screen->dataSource.size(), 1);
  EXPECT_TRUE(screen->dataSource[0]->imagePostionArray.isEmpty());
  auto* card = qobject_cast<TableViewCell*>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
  // A tap inside a card that has no photo frames must open no browser.
  ui::test::tap(card->asyncDisplayView(), QPointF(100, 30));
  EXPECT_TRUE(widgets::ImageBrowser::visibleBrowsers().isEmpty());
}

TEST_F(OrderCommentVCTest, RefusalAndFailureLeaveFiveStarsAndNoCard) {
  // An unknown order is refused: a toast, the default 5, 5, 5 stars and no data.
  OrderCommentVC* refused = open("6179999999999999");
  EXPECT_EQ(toasts(refused->view()), QStringList{"该订单暂无评价"});
  EXPECT_EQ(scores(refused), (QList<double>{5, 5, 5}));
  EXPECT_TRUE(refused->dataSource.isEmpty());
  // Makes the server answer in non-JSON for the rest of the test, so the second open reports a
  // network error and shows no rows.
  auto res = admin_->Post("/admin/fault?kind=notjson", "", "text/plain");
  ASSERT_TRUE(res && res->status == 200);
  OrderCommentVC* failed = open(kRated);
  EXPECT_EQ(toasts(failed->view()), QStringList{"网络异常"});
  EXPECT_EQ(scores(failed), (QList<double>{5, 5, 5}));
  EXPECT_EQ(failed->tableView()->numberOfRowsInSection(0), 0);
}

// The feed is built while the flag is "1", then open() switches it to "0". After a refresh, the
// feed's cells must still be public, with stars and an avatar, because the form follows the
// screen, not the current flag.
TEST_F(OrderCommentVCTest, FeedAndOwnRatingOnTwoTabsKeepTheirOwnCards) {
  // The feed is left open on the Home tab while the own rating opens on Orders.
  MyHelper::setCommentFlag("1");
  auto* feed = new GlobalCommentVC();
  tabNav(rating_test::kHomeTab)->pushViewController(feed, false);
  ASSERT_TRUE(waitFor([&] { return feed->dataSource.size() > 0; }));
  open(kRated);  // sets the flag to "0"
  tabNav(rating_test::kHomeTab);
  feed->headerRefresh();
  ASSERT_TRUE(waitFor([&] { return !progressShowing(feed->view()); }));
  settle();
  for (ui::TableViewCell* c : feed->tableView()->visibleCells()) {
    auto* card = qobject_cast<TableViewCell*>(c);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->mode(), CellLayout::Mode::Public);
    EXPECT_NE(card->starView1, nullptr);
    EXPECT_EQ(card->cellLayout()->imageItems()[0]->frame, QRectF(10, 20, 50, 50)) << "avatar shown";
  }
}

}  // namespace
