// The public rating feed: public cards with masked names and star rows,
// paging, failures, masking and dates, and photo taps opening the browser.
#include <gtest/gtest.h>

#include "RatingFixture.h"
#include "views/KyrStarEvaluationView.h"
#include "util/MyHelper.h"
#include "feed/GlobalCommentVC.h"
#include "model/CommentsModel.h"
#include "model/ResultArrayModel.h"
#include "net/CommentDAL.h"
#include "rating/TableViewCell.h"
#include "home/HomeVC.h"
#include "widgets/Carousel.h"
#include "ui/lists/RefreshFooter.h"
#include "widgets/ImageBrowser.h"

using rating_test::RatingFixture;
using rating_test::SeedRating;

namespace {

// Fourteen copies of one long review give a body long enough that this rating's card is folded
// behind "展开全文" (row 1 in FoldedCardKeepsTheStarRowsAndTheDateClear).
const QString kLong = QString("第一次用送油到家，师傅提前打电话确认位置，到了以后先检查油枪和接口，"
                              "加油过程很规范，还帮我把车窗擦了一下，服务真的很贴心。[赞]")
                          .repeated(14);

// Fixture for the feed screen: it seeds these ratings on the test server, and each test pushes a
// fresh feed onto the home tab's navigation stack through open().
class GlobalCommentVCTest : public RatingFixture {
 protected:
  // 13 seeded + 3 demo ratings: a full page of ten and a last page of six.
  QList<SeedRating> seedRatings() const override {
    // The feed lists newest first, so these come back in reverse: row 0 is 李娜 (shown 李*), row 1 is
    // 欧阳娜娜 with the folded text, row 2 is 陈晓明 (陈*明), and the nameless rating lands on page 2 as
    // row 10 (未知).
    return {
        {"周", "油品不错 #送油到家# [微笑]", 5, {"rate_2.jpg"}},
        {"钱多多", "第二次下单了[赞][赞]", 4, {}},
        {"", "没有名字的评价", 3, {"rate_1.jpg", "rate_3.jpg"}},
        {"赵", "准时", 5, {}},
        {"孙悟空", "快！", 4, {}},
        {"A" + QString::fromUtf8("\xF0\x9F\x98\x80") + "B", "名字里有表情", 5, {}},
        {"吴", "好", 2, {}},
        {"郑成功", "还会再来 #加油# [哈哈]", 5, {"rate_3.jpg"}},
        {"王五", "师傅很专业", 4, {"rate_1.jpg", "rate_2.jpg", "rate_3.jpg"}},
        {"冯", "一般", 3, {}},
        {"陈晓明", "很方便[汽车]", 5, {}},
        {"欧阳娜娜", kLong, 5, {"rate_1.jpg", "rate_2.jpg"}},
        {"李娜", "送油很及时，师傅态度很好，油品也放心。[微笑] #送油到家#", 5, {"rate_1.jpg", "rate_2.jpg", "rate_3.jpg"}},
    };
  }

  // Pushes the feed with the title, comment flag and hidden bottom bar that the home grid's third
  // item gives it. It returns only once the first answer is in and every record has its card
  // layout.
  GlobalCommentVC* open() {
    ui::NavigationController* nav = tabNav(rating_test::kHomeTab);
    MyHelper::setCommentFlag("1");
    auto* feed = new GlobalCommentVC();
    feed->strTitle = "评价晒单";
    feed->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(feed, true);
    settle();
    // The progress overlay goes away when the first page's answer is handled, but dataSource may
    // still be shorter than list at that point.
    EXPECT_TRUE(waitFor([&] { return !progressShowing(feed->view()); }));
    // The cards below the screen follow the answer a few per pass.
    EXPECT_TRUE(waitFor([&] { return feed->dataSource.size() == feed->list.size(); }));
    return feed;
  }
  // Null when the row has no cell on screen or the cell is not a rating card.
  static TableViewCell* cardAt(GlobalCommentVC* feed, int row) {
    return qobject_cast<TableViewCell*>(feed->tableView()->cellForRowAtIndexPath({0, row}));
  }
  // True once every visible rating card has finished its asynchronous drawing; cells of other
  // types are skipped, and an empty table counts as drawn.
  bool cardsDrawn(GlobalCommentVC* feed) {
    for (ui::TableViewCell* c : feed->tableView()->visibleCells())
      if (auto* card = qobject_cast<TableViewCell*>(c); card && !card->asyncDisplayView()->isDrawn()) return false;
    return true;
  }
};

TEST_F(GlobalCommentVCTest, FirstPageShowsPublicCardsNewestFirst) {
  GlobalCommentVC* feed = open();
  EXPECT_EQ(feed->title(), "评价晒单");
  ASSERT_EQ(feed->dataSource.size(), 10);
  // Only the first page is requested on opening, and the query carries just the page number.
  EXPECT_EQ(received("phonec_queryAllOrderAppraise.do"), QStringList{"page=1"});
  TableViewCell* first = cardAt(feed, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->mode(), CellLayout::Mode::Public);
  EXPECT_EQ(first->cellLayout()->statusModel->name, "李*");
  EXPECT_EQ(first->cellLayout()->imagePostionArray.size(), 3);
  ASSERT_NE(first->starView1, nullptr);
  EXPECT_DOUBLE_EQ(first->starView1->actualScore(), 5);
  // Ten records fill a page, so the footer stays ready for a pull-up instead of showing no more
  // data.
  EXPECT_EQ(feed->refreshFooter()->state(), ui::RefreshControl::State::Idle) << "a full page: more may come";
  // The first picture of the first card arrives and is drawn (not the grey
  // it shows while loading).
  const QRectF picture = CellLayout::rectFromString(first->cellLayout()->imagePostionArray[0]);
  // The picture rect is in the card's own coordinates; mapping it into the window lets the pixel
  // be read from the window grab.
  const QPoint inWindow = first->mapTo(window_.get(), picture.center().toPoint());
  EXPECT_TRUE(waitFor([&] {
    return cardsDrawn(feed) && QColor(windowImage().pixel(inWindow)) != CellLayout::pictureBackground();
  }));
  const QString shot = saveWindow("rating_feed");
  ASSERT_TRUE(QFile::exists(shot));
}

TEST_F(GlobalCommentVCTest, FoldedCardKeepsTheStarRowsAndTheDateClear) {
  GlobalCommentVC* feed = open();
  // Row 1 is the 欧阳娜娜 rating, whose kLong text folds.
  const auto folded = feed->dataSource.value(1);
  ASSERT_TRUE(folded && folded->folded);
  // Scrolling row 1 fully into view makes its cell exist and draw before cardAt reads it.
  feed->tableView()->scrollToRow({0, 1}, ui::TableView::ScrollPosition::Bottom, false);
  settle();
  ASSERT_TRUE(waitFor([&] { return cardsDrawn(feed); }));
  ASSERT_TRUE(QFile::exists(saveWindow("rating_feed_folded")));
  TableViewCell* card = cardAt(feed, 1);
  ASSERT_NE(card, nullptr);
  const auto& texts = folded->textItems();
  // The test relies on textItems() holding the fold link at index 0 and the body at index 2.
  const textlayout::TextItem* fold = texts[0].get();
  const textlayout::TextItem* content = texts[2].get();
  EXPECT_EQ(fold->text(), "展开全文");
  // The body may start at most one unit above the bottom edge of the third star row.
  EXPECT_GE(content->top(), card->starView3->frame().bottom() - 1) << "the text starts below the star rows";
  // The pictures are laid out after the fold link, not under the folded-away text.
  EXPECT_GT(CellLayout::rectFromString(folded->imagePostionArray[0]).top(), fold->bottom());
}

TEST_F(GlobalCommentVCTest, PullUpLoadsTheLastPageAndStops) {
  GlobalCommentVC* feed = open();
  // Starting the footer's refresh takes the same path as a user's pull-up: it asks for page 2.
  feed->refreshFooter()->beginRefreshing();
  ASSERT_TRUE(waitFor([&] { return feed->dataSource.size() == 16; }));
  EXPECT_EQ(feed->currentPage, 2);
  // Page 2 brought 6 of a possible 10 records, and a short page switches the footer to no more
  // data.
  EXPECT_EQ(feed->refreshFooter()->state(), ui::RefreshControl::State::NoMoreData);
  EXPECT_EQ(received("phonec_queryAllOrderAppraise.do"), (QStringList{"page=1", "page=2"}));
  // Earlier rows are unchanged by the rebuild: names stay masked once, not twice.
  EXPECT_EQ(feed->dataSource[0]->statusModel->name, "李*");
  EXPECT_EQ(feed->dataSource[2]->statusModel->name, "陈*明");
  EXPECT_EQ(feed->dataSource[10]->statusModel->name, "未知") << "an empty name shows 未知 every time";
  // The mask applies only to the layout's model; the record in list keeps the empty name.
  EXPECT_EQ(feed->list[10]->person_name, "") << "records keep what the server sent";
  // Pull-down starts again from page 1.
  feed->headerRefresh();
  ASSERT_TRUE(waitFor([&] { return received("phonec_queryAllOrderAppraise.do").size() == 3; }));
  waitFor([&] { return !progressShowing(feed->view()); });
  // The first page replaces the cards; those below the screen follow a few per pass.
  EXPECT_LT(feed->dataSource.size(), 16);
  EXPECT_TRUE(waitFor([&] { return feed->dataSource.size() == 10; }));
  EXPECT_EQ(feed->refreshFooter()->state(), ui::RefreshControl::State::Idle);
}

TEST_F(GlobalCommentVCTest, CardsFarOffScreenAreLetGoAndBuiltAgainOnReturn) {
  GlobalCommentVC* feed = open();
  // A long feed, handed to the screen as the answer for page 1.
  constexpr int kRows = 4 * GlobalCommentVC::kHeldRows;
  ResultArrayModel answer;
  answer.return_code = 1;
  QList<std::shared_ptr<DataModel>> records;
  for (int i = 0; i < kRows; ++i) {
    auto record = std::make_shared<CommentsModel>();
    record->person_name = QStringLiteral("顾客%1").arg(i);
    // Repeating the note 1 to 4 times (1 + i % 4) gives rows of differing heights; for example,
    // row 5 repeats it twice.
    record->notes = QStringLiteral("第%1条评价 #送油到家# [微笑]").arg(i).repeated(1 + i % 4);
    record->create_time = QStringLiteral("2026-06-03 12:34:56.0");
    records.append(record);
  }
  answer.return_data = records;
  // With currentPage at 1, the answer is handled as a first page and replaces the feed instead of
  // being appended.
  feed->currentPage = 1;
  feed->queryCommentFinished(answer);
  // The cards below the screen are built a few per pass of the event loop.
  ASSERT_TRUE(waitFor([&] { return feed->dataSource.size() == kRows; }));
  settle();
  ui::TableView* table = feed->tableView();
  const qreal firstHeight = table->rectForRow({0, 0}).height();
  ASSERT_NE(cardAt(feed, 0), nullptr);
  const std::shared_ptr<const CellLayout> first = cardAt(feed, 0)->cellLayout();
  EXPECT_TRUE(feed->dataSource.isHeld(0));

  // Near the end (short of the load-more footer), the first cards are let go.
  table->setContentOffset(QPointF(0, table->maxContentOffset().y() - ui::RefreshFooter::kHeight - 10));
  settle();
  ASSERT_EQ(feed->dataSource.size(), kRows) << "no other page was asked for";
  EXPECT_FALSE(feed->dataSource.isHeld(0));
  EXPECT_FALSE(feed->dataSource.isHeld(GlobalCommentVC::kHeldRows));
  // With kRows at 4 * kHeldRows, both row 0 and row kHeldRows lie outside the rows kept near the
  // end, and at most 2 * kHeldRows + 1 rows stay held.
  EXPECT_LE(feed->dataSource.heldCount(), 2 * GlobalCommentVC::kHeldRows + 1);
  // Row heights are kept apart from the layouts, so letting a card go does not shift the rows
  // above the viewport.
  EXPECT_EQ(table->rectForRow({0, 0}).height(), firstHeight) << "heights stay without the cards";

  // Back at the top the first card is built again: a new layout, the same card.
  table->setContentOffset(QPointF(0, 0));
  settle();
  TableViewCell* again = cardAt(feed, 0);
  ASSERT_NE(again, nullptr);
  ASSERT_NE(again->cellLayout(), nullptr);
  // Rebuilding makes a new layout object, while the pointer kept in first still refers to the old
  // one.
  EXPECT_NE(again->cellLayout(), first) << "never the old layout changed in place";
  EXPECT_EQ(again->cellLayout()->statusModel->name, first->statusModel->name);
  EXPECT_EQ(again->cellLayout()->cellHeight, first->cellHeight);
  // 顾客0, masked by replacing the second character, gives 顾*0.
  EXPECT_EQ(first->statusModel->name, "顾*0") << "the old layout is as it was for whoever still draws it";
  EXPECT_TRUE(feed->dataSource.isHeld(0));
  EXPECT_TRUE(waitFor([&] { return cardsDrawn(feed); }));
}

TEST_F(GlobalCommentVCTest, TheLastPageEndsTheContentAtItsLastCard) {
  GlobalCommentVC* feed = open();
  feed->refreshFooter()->beginRefreshing();
  ASSERT_TRUE(waitFor([&] { return feed->dataSource.size() == 16; }));
  waitFor([&] { return !progressShowing(feed->view()); });
  ui::TableView* table = feed->tableView();
  // Row 15 is the last of the 16 records.
  const qreal lastCardBottom = table->rectForRow({0, 15}).bottom();
  // The content height stops at the last card; the footer lies below the content.
  EXPECT_EQ(table->contentSize().height(), lastCardBottom);
  table->setContentOffset(table->maxContentOffset());
  settle();
  saveWindow("rating_feed_end");
  // At the very end: the last card, then "没有更多数据了", then nothing.
  EXPECT_EQ(table->contentOffset().y() + table->height(), lastCardBottom + ui::RefreshFooter::kHeight);
  EXPECT_FALSE(feed->refreshFooter()->isHidden());
}

TEST_F(GlobalCommentVCTest, AnEmptyFeedAfterAFailureShowsNoLoadMoreFooter) {
  // The home page (the feed's opener) has its answers first: the fault is for the feed's first page.
  ui::NavigationController* nav = tabNav(rating_test::kHomeTab);
  // The home page issues its own requests on start. Waiting for them keeps the injected server
  // fault from landing on one of them.
  auto* home = qobject_cast<HomeVC*>(nav->rootViewController());
  ASSERT_NE(home, nullptr);
  ASSERT_TRUE(waitFor([&] {
    return !home->isLoading() && home->cycleScrollView->numberOfItems() > 0 && !home->topNewsStrings.isEmpty();
  }));
  // This admin call makes the test server answer with HTTP 500.
  auto res = admin_->Post("/admin/fault?kind=http500", "", "text/plain");
  ASSERT_TRUE(res && res->status == 200);
  GlobalCommentVC* feed = open();
  // The failure shows a single "网络异常" toast and leaves the feed empty.
  EXPECT_EQ(toasts(feed->view()), QStringList{"网络异常"});
  EXPECT_TRUE(feed->dataSource.isEmpty());
  saveWindow("rating_feed_failed_empty");
  EXPECT_TRUE(feed->refreshFooter()->isHidden()) << "no \"上拉加载更多\" over an empty screen";
  // A pull-down loads the first page, and the footer comes back under the cards.
  feed->headerRefresh();
  ASSERT_TRUE(waitFor([&] { return feed->dataSource.size() == 10; }));
  EXPECT_FALSE(feed->refreshFooter()->isHidden());
}

TEST_F(GlobalCommentVCTest, AFailedPullUpAsksForTheSamePageNextTime) {
  GlobalCommentVC* feed = open();
  auto res = admin_->Post("/admin/fault?kind=http500", "", "text/plain");
  ASSERT_TRUE(res && res->status == 200);
  // The pull-up asks for page 2, and that request fails.
  feed->footerRefresh();
  ASSERT_TRUE(waitFor([&] { return !progressShowing(feed->view()); }));
  EXPECT_EQ(toasts(feed->view()), QStringList{"网络异常"});
  EXPECT_EQ(feed->dataSource.size(), 10) << "the cards stay";
  // currentPage advances only on success, so the retry asks for page=2 again, as the request log
  // shows.
  EXPECT_EQ(feed->currentPage, 1);
  feed->footerRefresh();
  ASSERT_TRUE(waitFor([&] { return feed->dataSource.size() == 16; }));
  EXPECT_EQ(received("phonec_queryAllOrderAppraise.do"), (QStringList{"page=1", "page=2", "page=2"}));
}

TEST_F(GlobalCommentVCTest, AnswerToAnotherRequestIsNotTaken) {
  GlobalCommentVC* feed = open();
  // An answer under the shared name to a request this screen did not make.
  auto other = std::make_shared<ResultArrayModel>();
  other->return_code = 1;
  other->return_data = QList<std::shared_ptr<DataModel>>{};
  // The last argument tags the answer with a request id this screen never issued.
  base::NotificationCenter::defaultCenter().post(CommentDAL::kQueryComment.finished(), other, 987654321);
  settle();
  EXPECT_EQ(feed->dataSource.size(), 10);
  EXPECT_EQ(feed->refreshFooter()->state(), ui::RefreshControl::State::Idle);
}

TEST_F(GlobalCommentVCTest, TappingAPhotoOpensTheBrowserOnIt) {
  GlobalCommentVC* feed = open();
  TableViewCell* card = cardAt(feed, 0);
  ASSERT_NE(card, nullptr);
  // The third picture of the first card, which carries three pictures.
  const QRectF third = CellLayout::rectFromString(card->cellLayout()->imagePostionArray[2]);
  ui::test::tap(card->asyncDisplayView(), third.center());
  ASSERT_EQ(widgets::ImageBrowser::visibleBrowsers().size(), 1);
  widgets::ImageBrowser* browser = widgets::ImageBrowser::visibleBrowsers().first();
  // The browser opens on the tapped picture's index and holds all three of the card's pictures in
  // order.
  EXPECT_EQ(browser->currentIndex(), 2);
  ASSERT_EQ(browser->items().size(), 3);
  EXPECT_EQ(browser->items()[0].largeUrl.toString(), card->cellLayout()->statusModel->imgs[0]);
  // Waits until the large version of the third picture has loaded.
  ASSERT_TRUE(waitFor([&] { return browser->showsLargeImage(2); }));
  ASSERT_TRUE(QFile::exists(saveWindow("rating_image_browser")));
  // Point (3, 120) lies above the displayed photo, where the browser's background shows.
  EXPECT_EQ(QColor(windowImage().pixel(3, 120)), QColor(Qt::black)) << "black above the photo";
  // The avatar and the text send nothing.
  browser->close();
  settle();
  // (35, 45) is on the avatar; the second tap lands 5 units inside text item 1.
  ui::test::tap(card->asyncDisplayView(), QPointF(35, 45));
  ui::test::tap(card->asyncDisplayView(), QPointF(200, card->cellLayout()->textItems()[1]->top() + 5));
  EXPECT_TRUE(widgets::ImageBrowser::visibleBrowsers().isEmpty());
}

// Masking replaces the second character with '*' and keeps the rest: 欧阳娜娜 gives 欧*娜娜 and 李娜 gives
// 李*. A single character is left as it is, an empty name shows 未知, and the literal name 未知 is
// masked like any other, to 未*.
TEST(GlobalCommentVCNames, MaskingTable) {
  const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
  const struct {
    QString name, shown;
  } cases[] = {{"", "未知"},          {"王", "王"},          {"李娜", "李*"},        {"欧阳娜娜", "欧*娜娜"},
               {"陈晓明", "陈*明"},   {smile, smile},        {"A" + smile + "B", "A*B"}, {smile + "好", smile + "*"},
               {"未知", "未*"}};
  for (const auto& c : cases) EXPECT_EQ(GlobalCommentVC::maskedName(c.name), c.shown) << c.name.toStdString();
}

// A full timestamp is cut to month-day and hour-minute, e.g. 2016-06-03 12:34:56.0 gives 06-03
// 12:34. Blank, whitespace-only and null strings give an empty string, and a bare month or day
// passes through unchanged.
TEST(GlobalCommentVCDates, ShownDateTable) {
  const struct {
    QString time, shown;
  } cases[] = {{"2016-06-03 12:34:56.0", "06-03 12:34"}, {"", ""}, {"   ", ""},
               {QString(), ""}, {"2016-06", "2016-06"}, {"2016-06-03", "2016-06-03"}};
  for (const auto& c : cases) EXPECT_EQ(GlobalCommentVC::shownDate(c.time), c.shown) << c.time.toStdString();
}

}  // namespace
