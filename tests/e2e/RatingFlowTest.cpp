// End to end: the demo customer rates a delivered order with three photos
// from the album; the server keeps and serves the photos; the rating shows
// on the public feed and on the own rating screen with its pictures.
#include <gtest/gtest.h>

#include "RatingFixture.h"
#include "storyboards/SceneIds.h"
#include "util/MyHelper.h"
#include "views/QelTextView.h"
#include "feed/GlobalCommentVC.h"
#include "rating/MakeCommentVC.h"
#include "rating/OrderCommentVC.h"
#include "rating/TableViewCell.h"
#include "ui/lists/CollectionView.h"
#include "ui/views/Button.h"
#include "widgets/AlbumViewController.h"

using rating_test::RatingFixture;

namespace {

class RatingFlowTest : public RatingFixture {
 protected:
  // Whether every picture of the card shows its image (not the loading grey).
  bool picturesShown(TableViewCell* card) {
    if (!card || !card->asyncDisplayView()->isDrawn()) return false;
    const QImage shot = windowImage();
    for (const QString& frame : card->cellLayout()->imagePostionArray) {
      const QPoint c = card->mapTo(window_.get(), CellLayout::rectFromString(frame).center().toPoint());
      if (!shot.rect().contains(c) || QColor(shot.pixel(c)) == CellLayout::pictureBackground()) return false;
    }
    return true;
  }
  // Whether every card on screen shows the pictures it has on screen (the
  // screenshot is taken of all of them, not only the first).
  bool visiblePicturesShown(ui::TableView* table) {
    const QImage shot = windowImage();
    for (ui::TableViewCell* cell : table->visibleCells()) {
      auto* card = qobject_cast<TableViewCell*>(cell);
      if (!card) continue;
      if (!card->asyncDisplayView()->isDrawn()) return false;
      for (const QString& frame : card->cellLayout()->imagePostionArray) {
        const QPoint c = card->mapTo(window_.get(), CellLayout::rectFromString(frame).center().toPoint());
        const QPoint inTable = table->mapFrom(window_.get(), c);
        if (!table->rect().contains(inTable)) continue;  // scrolled out of sight
        if (QColor(shot.pixel(c)) == CellLayout::pictureBackground()) return false;
      }
    }
    return true;
  }
};

TEST_F(RatingFlowTest, RatedOrderWithThreePhotosShowsOnTheFeedAndInTheOwnRating) {
  loginDemo();
  for (int i = 0; i < 3; ++i) addPhoto(QStringLiteral("DSC_%1.jpg").arg(i), 30 + i * 100, 5 - i);
  const QString order = deliveredOrder();

  // Rate it, as the order list opens the form.
  ui::NavigationController* orders = tabNav(rating_test::kOrdersTab);
  QPointer<MakeCommentVC> form = storyboards::push(
      orders, storyboards::kMakeCommentVC, [&](MakeCommentVC* vc) {
        vc->order_code = order;
        vc->driver_code = "D001";
        vc->user_code = "U1001";
      });
  settle();
  ASSERT_TRUE(form);
  ui::test::typeText(form->textView, "送油很及时，师傅服务态度很好 [赞]");
  ui::test::tap(form->picker, form->picker->cellRect(0).center());
  settle();
  auto* album = tabs_->presentedViewController()
                    ? tabs_->presentedViewController()->findChild<widgets::AlbumViewController*>()
                    : nullptr;
  ASSERT_NE(album, nullptr) << "\"+\" opens the album";
  EXPECT_EQ(album->maxCount(), 3);
  for (int i = 0; i < 3; ++i) album->collectionView()->tapItem(ui::IndexPath::forItem(i, 0));
  album->navigationItem()->rightBarButtonItem()->trigger();
  settle();
  ASSERT_EQ(form->selPhotos.size(), 3);
  ui::test::tap(form->btnAddComment, QRectF(form->btnAddComment->rect()).center());
  ASSERT_TRUE(waitFor([&] { return !form || orders->topViewController() != form; }));
  advance(0.4);
  ASSERT_NE(topAlert(), nullptr);
  EXPECT_EQ(topAlert()->message(), "评价成功");
  topAlert()->dismiss();

  // The server keeps the three photos and serves them back as JPEGs.
  const QStringList pictures = storedPictures(order);
  ASSERT_EQ(pictures.size(), 3);
  for (const QString& name : pictures) {
    auto res = admin_->Get("/orvn/img_small/" + name.toStdString());
    ASSERT_TRUE(res && res->status == 200) << name.toStdString();
    EXPECT_EQ(res->get_header_value("Content-Type"), "image/jpeg");
    EXPECT_FALSE(QImage::fromData(QByteArray::fromStdString(res->body), "JPG").isNull());
  }

  // The public feed shows it first, with the three pictures.
  ui::NavigationController* home = tabNav(rating_test::kHomeTab);
  MyHelper::setCommentFlag("1");
  auto* feed = new GlobalCommentVC();
  feed->strTitle = "评价晒单";
  feed->setHidesBottomBarWhenPushed(true);
  home->setNavigationBarHidden(false, false);  // as the home page opens it
  home->pushViewController(feed, true);
  ASSERT_TRUE(waitFor([&] { return !feed->dataSource.isEmpty(); }));
  auto* first = qobject_cast<TableViewCell*>(feed->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->cellLayout()->statusModel->name, "演*用户");
  EXPECT_EQ(first->cellLayout()->statusModel->imgs.size(), 3);
  EXPECT_TRUE(first->cellLayout()->statusModel->imgs[0].endsWith(pictures[0]));
  EXPECT_TRUE(waitFor([&] { return picturesShown(first); }));
  EXPECT_TRUE(waitFor([&] { return visiblePicturesShown(feed->tableView()); }));
  saveWindow("e2e_rating_feed");

  // And the own rating screen, from the Orders tab.
  orders = tabNav(rating_test::kOrdersTab);
  MyHelper::setCommentFlag("0");
  auto* own = new OrderCommentVC();
  own->strTitle = "我的评价";
  own->order_code = order;
  own->setHidesBottomBarWhenPushed(true);
  orders->pushViewController(own, true);
  ASSERT_TRUE(waitFor([&] { return !own->dataSource.isEmpty(); }));
  auto* card = qobject_cast<TableViewCell*>(own->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->cellLayout()->imagePostionArray.size(), 3);
  EXPECT_TRUE(waitFor([&] { return picturesShown(card); }));
  saveWindow("e2e_rating_own");
}

}  // namespace
