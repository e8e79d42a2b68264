// The home page (root of storyboard "Home", keeps the tab bar) with its icon
// grid cell, and the daily sign-in with its record cell. White cards on the
// grouped background; the carousel bleeds under the status bar.

#include <QFont>

#include "storyboards/SceneIds.h"
#include "home/HomeVC.h"
#include "home/IconCell.h"
#include "home/SignRecordCell.h"
#include "home/SignVC.h"
#include "storyboards/SceneKit.h"
#include "storyboards/Storyboards.h"
#include "ui/lists/CollectionView.h"
#include "ui/lists/CollectionViewFlowLayout.h"
#include "ui/lists/TableView.h"
#include "ui/views/Button.h"
#include "ui/views/Colors.h"
#include "ui/views/Font.h"
#include "ui/views/ImageView.h"
#include "ui/views/Label.h"

namespace storyboards {

namespace {

using namespace kit;

// Used in both scenes: the height of the home table's section gap through setSectionHeights, the
// strip of grouped background left under the refuel picture (kRefuelRow - kCardGap), and the space
// between the sign-in header and the records title.
constexpr qreal kCardGap = 10;
constexpr qreal kPriceRow = 78;
constexpr qreal kNewsRow = 38;
constexpr qreal kRefuelRow = 130;
constexpr qreal kIconSide = 48;
// The badge label's square frame is one diameter wide and high, so it can hold a circle of
// IconCell::kBadgeRadius.
constexpr qreal kBadgeSide = 2 * IconCell::kBadgeRadius;
const QColor kBadgeColor(240, 60, 60);
// The large texts of the home page and the sign-in header, above the type scale.
constexpr qreal kPriceSize = 26;
constexpr qreal kBannerTitleSize = 21;
constexpr qreal kSignTitleSize = 22;
constexpr qreal kDayCountSize = 24;

// A static row of the home page: no selection, its own background.
ui::TableViewCell* homeRow(qreal height, const QColor& background = Qt::white) {
  // Both the cell and its content view get the colour so that no part of the row shows white. The
  // head and refuel rows pass the grouped background, so the space around their content matches
  // the table.
  ui::TableViewCell* cell = formCell(height);
  cell->setBackgroundColor(background);
  cell->contentView()->setBackgroundColor(background);
  return cell;
}

// --- Home page ---------------------------------------------------------------

IconCell* makeIconCell() {
  auto* cell = new IconCell;
  // Each grid cell is an equal share of the screen width and is truncated to whole points by
  // resize. For example, a width of 360 with 4 items per row gives w = 90, and the 48-point icon
  // starts at x = 21.
  const qreal w = ui::metrics::kScreenWidth / HomeVC::kItemsPerRow;
  cell->resize(static_cast<int>(w), static_cast<int>(HomeVC::kItemHeight));
  ui::View* content = cell->contentView();
  // The vertical stack is the icon at 24 to 72, a 10-point gap, then the caption at 82 to 100.
  cell->imgIcon = new ui::ImageView(QRectF((w - kIconSide) / 2, 24, kIconSide, kIconSide), content);
  cell->imgIcon->setContentMode(ui::ImageView::ContentMode::ScaleAspectFit);
  cell->lblIcon = label(QString(), QRectF(0, 24 + kIconSide + 10, w, 18), content, ui::Font::system(type::kFootnote),
                        ui::Colors::text(), Qt::AlignCenter);
  // The badge starts 12 right of the cell's centre and 10 above the icon's top, so it sits over
  // the icon's upper right part.
  cell->lblBadge = label(QString(), QRectF(w / 2 + 12, 14, kBadgeSide, kBadgeSide), content,
                         ui::Font::mediumSystem(type::kCaption), Qt::white, Qt::AlignCenter);
  cell->lblBadge->setBackgroundColor(kBadgeColor);
  cell->lblBadge->setBorder(1.5, Qt::white);
  // The badge starts hidden; nothing in this file shows it.
  cell->lblBadge->setHidden(true);
  // This is called last, after every outlet above has been assigned.
  cell->cellDidLoad();
  return cell;
}

// The function writes the created label through the QPointer reference into the caller's field.
// The caption sits at y 14 to 32 and the number at y 34 to 66, with "--" shown until the number is
// set.
void addPriceColumn(ui::View* row, qreal x, qreal width, const QString& caption, QPointer<ui::Label>& number,
                    const QFont& numberFont, const QColor& numberColor) {
  label(caption, QRectF(x, 14, width, 18), row, ui::Font::system(type::kFootnote), ui::Colors::secondaryText(),
        Qt::AlignCenter);
  number = label(QStringLiteral("--"), QRectF(x, 34, width, 32), row, numberFont, numberColor, Qt::AlignCenter);
}

void buildHomeScene(HomeVC* vc) {
  vc->setTitle(QStringLiteral("首页"));
  ui::TableView* table = vc->tableView();
  table->setBackgroundColor(ui::Colors::groupBackground());
  table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
  table->setShowsVerticalScrollIndicator(false);
  setSectionHeights(vc, 0, kCardGap);

  // Adverts, then today's price next to the market price.
  ui::TableViewCell* head = homeRow(HomeVC::kCarouselHeight, ui::Colors::groupBackground());
  // This is a plain tinted view that fills the whole head row.
  vc->headView = new ui::View(QRectF(0, 0, kWidth, HomeVC::kCarouselHeight), head->contentView());
  vc->headView->setBackgroundColor(QColor(255, 226, 204));
  // The head and price rows both go to section 0, and this call comes first.
  vc->addStaticCell(0, head, HomeVC::kCarouselHeight);

  ui::TableViewCell* price = homeRow(kPriceRow);
  // The two price columns each take half the width. The divider at x = half runs from 18 to
  // kPriceRow - 18, which leaves equal space above and below it.
  const qreal half = kWidth / 2;
  addPriceColumn(price->contentView(), 0, half, QStringLiteral("今日油价（元/升）"), vc->lblNowPrice,
                 ui::Font::boldSystem(kPriceSize), ui::Colors::accent());
  // The market price uses a struck-through title font to contrast with today's price.
  QFont struck = ui::Font::system(type::kTitle);
  struck.setStrikeOut(true);
  addPriceColumn(price->contentView(), half, half, QStringLiteral("市场价（元/升）"), vc->lblMarketPrice, struck,
                 ui::Colors::lightGray());
  auto* divider = new ui::View(QRectF(half, 18, 0.5, kPriceRow - 36), price->contentView());
  divider->setBackgroundColor(ui::Colors::separator());
  vc->addStaticCell(0, price, kPriceRow);

  // The icon grid.
  ui::TableViewCell* grid = homeRow(HomeVC::kItemHeight);
  ui::CollectionViewFlowLayout layout;
  // With zero spacing, items of kWidth / kItemsPerRow tile exactly kItemsPerRow to a line.
  layout.setItemSize(QSizeF(kWidth / HomeVC::kItemsPerRow, HomeVC::kItemHeight));
  layout.setMinimumInteritemSpacing(0);
  layout.setMinimumLineSpacing(0);
  // The view is one item high and scrolling is off, so only the first line of icons can show.
  vc->iconCollectionView = new ui::CollectionView(QRectF(0, 0, kWidth, HomeVC::kItemHeight), layout, grid->contentView());
  vc->iconCollectionView->setBackgroundColor(Qt::white);
  vc->iconCollectionView->setScrollEnabled(false);
  vc->iconCollectionView->setShowsVerticalScrollIndicator(false);
  // Each IconCell the grid dequeues is built by makeIconCell.
  vc->iconCollectionView->registerCellClass(IconCell::kReuseIdentifier, [] { return makeIconCell(); });
  vc->addStaticCell(1, grid, HomeVC::kItemHeight);

  // The news ticker's row; the ticker itself is made by the page.
  ui::TableViewCell* news = homeRow(kNewsRow);
  vc->viewNewsSlider = new ui::View(QRectF(0, 0, kWidth, kNewsRow), news->contentView());
  // The megaphone icon is 20 high at y 9, which centres it in the 38-point row.
  auto* megaphone = new ui::ImageView(QRectF(kMargin - 2, 9, 20, 20), vc->viewNewsSlider);
  megaphone->setImage(ui::Image::named(QStringLiteral("home_news")));
  // The image view takes no touches of its own.
  megaphone->setUserInteractionEnabled(false);
  label(QStringLiteral("油站快讯"), QRectF(kMargin + 20, 9, 58, 20), vc->viewNewsSlider,
        ui::Font::boldSystem(type::kFootnote), ui::Colors::accent());
  // The bar sits between the "油站快讯" label, which ends near kMargin + 78, and the space where the
  // ticker goes.
  auto* bar = new ui::View(QRectF(94.5, 12, 0.5, 14), vc->viewNewsSlider);
  bar->setBackgroundColor(ui::Colors::separator());
  // The chevron is right-aligned in a 14-point box that ends at the right margin.
  label(QStringLiteral("›"), QRectF(kWidth - kMargin - 14, 7, 14, 22), vc->viewNewsSlider,
        ui::Font::system(type::kTitle), ui::Colors::lightGray(), Qt::AlignRight | Qt::AlignVCenter);
  vc->addStaticCell(2, news, kNewsRow);

  // The refuel-now picture.
  ui::TableViewCell* refuel = homeRow(kRefuelRow, ui::Colors::groupBackground());
  // The picture is inset by kMargin on both sides. It is kRefuelRow - kCardGap = 120 high, so 10
  // points of grouped background show below it.
  vc->btnToAddOil = new ui::ImageView(QRectF(kMargin, 0, kWidth - 2 * kMargin, kRefuelRow - kCardGap),
                                      refuel->contentView());
  vc->btnToAddOil->setImage(ui::Image::named(QStringLiteral("home_addoil")));
  vc->btnToAddOil->setContentMode(ui::ImageView::ContentMode::ScaleToFill);
  // These labels are children of the picture, so their frames are in its coordinates: the title at
  // 20 to 48, the subtitle at 50 to 66 and the button at 76 to 100, all within its 120-point
  // height.
  label(QStringLiteral("一键加油"), QRectF(20, 20, 160, 28), vc->btnToAddOil, ui::Font::boldSystem(kBannerTitleSize),
        Qt::white);
  label(QStringLiteral("送油到家 · 准时上门 · 油品保障"), QRectF(20, 50, 190, 16), vc->btnToAddOil,
        ui::Font::system(type::kCaption), QColor(255, 255, 255, 220));
  ui::Label* go = label(QStringLiteral("立即加油"), QRectF(20, 76, 78, 24), vc->btnToAddOil,
                        ui::Font::mediumSystem(type::kFootnote), ui::Colors::accent(), Qt::AlignCenter);
  go->setBackgroundColor(Qt::white);
  // A radius of half the 24-point height makes the label a pill. Clipping keeps its white
  // background inside the rounded corners.
  go->setCornerRadius(12);
  go->setClipsToBounds(true);
  vc->addStaticCell(3, refuel, kRefuelRow);
}

// --- Daily sign-in -----------------------------------------------------------

constexpr qreal kSignHeader = 196;
// The glow is 24 wider than the button and starts at y 12 against the button's 24, so it rings the
// button by 12 points on every side.
constexpr qreal kSignButton = 104;
constexpr qreal kRecordRow = 50;
constexpr qreal kRecordsTitle = 40;

SignRecordCell* makeSignRecordCell() {
  auto* cell = new SignRecordCell;
  cell->resize(static_cast<int>(kWidth), static_cast<int>(kRecordRow));
  cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
  ui::View* content = cell->contentView();
  // The 8-point dot is centred vertically at (50 - 8) / 2 = 21, and a radius of 4 makes it round.
  auto* dot = new ui::View(QRectF(kMargin, (kRecordRow - 8) / 2, 8, 8), content);
  dot->setBackgroundColor(ui::Colors::accent());
  dot->setCornerRadius(4);
  cell->lblSignTime = label(QString(), QRectF(kMargin + 18, 0, 200, kRecordRow), content, ui::Font::system(type::kBody),
                            ui::Colors::text());
  // The points number is right-aligned to end at kWidth - kMargin - 40. This leaves a 4-point gap
  // before the 36-wide "积分" label, which ends at the right margin.
  cell->lblSignIntegral = label(QString(), QRectF(kWidth - kMargin - 160, 0, 120, kRecordRow), content,
                                ui::Font::mediumSystem(type::kHeadline), ui::Colors::accent(),
                                Qt::AlignRight | Qt::AlignVCenter);
  label(QStringLiteral("积分"), QRectF(kWidth - kMargin - 36, 0, 36, kRecordRow), content,
        ui::Font::system(type::kFootnote), ui::Colors::secondaryText(), Qt::AlignRight | Qt::AlignVCenter);
  return cell;
}

void buildSignScene(SignVC* vc, ui::View* root) {
  vc->setTitle(QStringLiteral("每日签到"));
  vc->navigationItem()->setRightBarButtonItem(
      new ui::BarButtonItem(QStringLiteral("幸运转盘"), [vc] { vc->btnRight_Click(); }));
  root->setBackgroundColor(ui::Colors::groupBackground());

  auto* header = new ui::View(QRectF(0, 0, kWidth, kSignHeader), root);
  header->setBackgroundColor(ui::Colors::accent());
  auto* glow = new ui::View(QRectF((kWidth - kSignButton - 24) / 2, 12, kSignButton + 24, kSignButton + 24), header);
  glow->setBackgroundColor(QColor(255, 255, 255, 50));
  glow->setCornerRadius((kSignButton + 24) / 2);
  vc->btnSign = new ui::Button(QRectF((kWidth - kSignButton) / 2, 24, kSignButton, kSignButton), header);
  vc->btnSign->setBackgroundColor(Qt::white);
  // A radius of half the side turns the square button into a circle; clipping keeps its fill
  // round.
  vc->btnSign->setCornerRadius(kSignButton / 2);
  vc->btnSign->setClipsToBounds(true);
  vc->btnSign->setTitle(QStringLiteral("签到"));
  vc->btnSign->setTitleFont(ui::Font::boldSystem(kSignTitleSize));
  vc->btnSign->setTitleColor(ui::Colors::accent());
  vc->btnSign->addTarget(vc, [vc] { vc->btnSign_Click(); });

  // The line sits 22 below the button's bottom: 24 + 104 + 22 = 150. At 30 high it ends at 180,
  // inside the 196-point header.
  const qreal lineY = 24 + kSignButton + 22;
  // The three pieces are arranged around the centre: the text is right-aligned to end 22 left of
  // it, the count is centred in a 44-wide box over it, and "天" starts 22 right of it.
  label(QStringLiteral("已累计签到"), QRectF(0, lineY, kWidth / 2 - 22, 30), header, ui::Font::system(type::kBody),
        Qt::white, Qt::AlignRight | Qt::AlignVCenter);
  vc->lblDay = label(QStringLiteral("0"), QRectF(kWidth / 2 - 22, lineY, 44, 30), header,
                     ui::Font::boldSystem(kDayCountSize), QColor(255, 236, 130), Qt::AlignCenter);
  label(QStringLiteral("天"), QRectF(kWidth / 2 + 22, lineY, 60, 30), header, ui::Font::system(type::kBody), Qt::white);

  // This pill sits at the header's top right; its radius of 13 is half its 26-point height.
  auto* rule = new ui::Button(QRectF(kWidth - kMargin - 76, 12, 76, 26), header);
  rule->setTitle(QStringLiteral("签到规则"));
  rule->setTitleFont(ui::Font::system(type::kFootnote));
  rule->setTitleColor(Qt::white);
  rule->setBackgroundColor(QColor(255, 255, 255, 51));
  rule->setCornerRadius(13);
  rule->setClipsToBounds(true);
  rule->addTarget(vc, [vc] { vc->btnSignRule_Click(); });

  // The title card starts at 196 + 10 = 206. The table starts 40 below it, at 246, and runs to
  // kContentHeight.
  auto* titleCard = new CardView(QRectF(0, kSignHeader + kCardGap, kWidth, kRecordsTitle), root);
  label(QStringLiteral("签到记录"), QRectF(kMargin, 0, 200, kRecordsTitle), titleCard, ui::Font::mediumSystem(type::kBody),
        ui::Colors::text());
  const qreal tableTop = kSignHeader + kCardGap + kRecordsTitle;
  vc->tableView = new ui::TableView(QRectF(0, tableTop, kWidth, kContentHeight - tableTop), ui::TableView::Style::Plain,
                                    root);
  vc->tableView->setBackgroundColor(Qt::white);
  vc->tableView->setRowHeight(kRecordRow);
  // Record rows come from makeSignRecordCell and are each kRecordRow high.
  vc->tableView->registerCellClass(SignRecordCell::kReuseIdentifier, [] { return makeSignRecordCell(); });
}

}  // namespace

void registerHome() {
  const QString home = QString::fromLatin1(kHome);
  // The home page is the initial scene and keeps the tab bar. The sign-in page is registered
  // without either flag.
  registerScene(kHomeVC, tableScene<HomeVC>(buildHomeScene, /*keepsTabBar=*/true),
                /*initial=*/true);
  registerScene(kSignVC, viewScene<SignVC>(buildSignScene));
}

}  // namespace storyboards
