// The mall: the web mall and the native mall page (one of them the Mall tab's
// root, chosen at build time by ORVANE_MALL_ROOT, web by default), and the
// goods page.

#include <QVBoxLayout>

#include "storyboards/SceneIds.h"
#include "mall/GoodsDetailVC.h"
#include "mall/GoodsInfoCell.h"
#include "mall/MallCell.h"
#include "mall/MallVC.h"
#include "mall/WebMallVC.h"
#include "storyboards/SceneKit.h"
#include "storyboards/Storyboards.h"
#include "ui/lists/CollectionView.h"
#include "ui/lists/TableView.h"
#include "ui/media/WebView.h"
#include "ui/views/Button.h"
#include "ui/views/Colors.h"
#include "ui/views/Font.h"
#include "ui/views/Image.h"
#include "ui/views/ImageView.h"
#include "ui/views/Label.h"
#include "widgets/NavigationBarColor.h"

#ifndef ORVANE_MALL_ROOT
// Without a build setting the mall defaults to "web". Only the exact value "native" selects the
// native page, and any other value keeps the web mall as the root.
#define ORVANE_MALL_ROOT "web"
#endif

namespace storyboards {

namespace {

using namespace kit;

// Each grid cell insets its card by 5 on every side, so neighbouring cards show 10 points of
// grouped background between them.
constexpr qreal kCardInset = 5;
constexpr qreal kCardRadius = 4;

void buildWebMallScene(WebMallVC* vc, ui::View* root) {
  vc->setTitle(QStringLiteral("积分商城"));
  root->setBackgroundColor(Qt::white);
  auto* web = new ui::WebView(root);
  // A zero-margin layout makes the web view follow the root's size instead of using a fixed frame.
  auto* fill = new QVBoxLayout(root);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(web);
  vc->webView = web;
  auto* back = new ui::BarButtonItem(QStringLiteral("返回"), [vc] { vc->btnBack_Click(); });
  auto* refresh = new ui::BarButtonItem(ui::Image::named(QStringLiteral("icon_refresh")), [vc] { vc->btnRefresh_Click(); });
  vc->navigationItem()->setLeftBarButtonItem(back);
  vc->navigationItem()->setRightBarButtonItem(refresh);
  vc->btnBack = back;
  // The bar items are stored on the controller as well as set on the navigation item, so the
  // controller can reach them later.
  vc->btnRefresh = refresh;
  LoginCover* cover = loginCover(root, LoginCover::Place::ScreenMiddle);
  vc->viewCover = cover;
  // The login cover's button is assigned to the controller and tapping it calls btnToLogin_Click.
  vc->btnToLogin = cover->button();
  vc->btnToLogin->addTarget(vc, [vc] { vc->btnToLogin_Click(); });
}

MallCell* makeMallCell() {
  // The cell size comes from MallVC::itemSize for the full width. For example, a 180×260 size
  // gives a 170×250 card, a 170-point square image, the name at y 178 and the points at y 202 to
  // 222.
  const QSizeF size = MallVC::itemSize(kWidth);
  auto* cell = new MallCell;
  cell->resize(size.toSize());
  const qreal cardWidth = size.width() - 2 * kCardInset;
  auto* card = new ui::View(QRectF(kCardInset, kCardInset, cardWidth, size.height() - 2 * kCardInset), cell->contentView());
  card->setBackgroundColor(Qt::white);
  card->setCornerRadius(kCardRadius);
  cell->view = card;
  // The image is as tall as the card is wide, so it is square. Aspect fill plus clipping crops it
  // to that square.
  cell->imgGoods = new ui::ImageView(QRectF(0, 0, cardWidth, cardWidth), card);
  cell->imgGoods->setContentMode(ui::ImageView::ContentMode::ScaleAspectFill);
  cell->imgGoods->setClipsToBounds(true);
  cell->lblName = new ui::Label(QString(), QRectF(10, cardWidth + 8, cardWidth - 20, 20), card);
  cell->lblName->setFont(ui::Font::system(type::kSubhead));
  cell->lblName->setTextColor(ui::Colors::text());
  cell->lblPoints = new ui::Label(QString(), QRectF(10, cardWidth + 32, cardWidth - 20, 20), card);
  cell->lblPoints->setFont(ui::Font::boldSystem(type::kBody));
  cell->lblPoints->setTextColor(ui::Colors::accent());
  return cell;
}

void buildMallScene(MallVC* vc, ui::View* root) {
  vc->setTitle(QStringLiteral("积分商城"));
  // The filter menu sits right under the bar, at 64 from the top edge.
  widgets::NavigationBarColor::setContentUnderBar(vc, true);
  root->setBackgroundColor(ui::Colors::groupBackground());
  // The grid starts just below the filter menu and stops above the tab bar. Its height is the
  // screen height minus both of these.
  const qreal top = MallVC::kMenuTop + MallVC::kMenuHeight;
  ui::CollectionViewFlowLayout layout;
  layout.setMinimumInteritemSpacing(0);
  layout.setMinimumLineSpacing(0);
  layout.setSectionInset(QMarginsF(0, 0, 0, 0));
  // With zero spacing and zero section insets, the gaps between items come only from each cell's
  // card inset.
  auto* grid = new ui::CollectionView(QRectF(0, top, kWidth, ui::metrics::kScreenHeight - top - ui::metrics::kTabBarHeight),
                                      layout, root);
  grid->setBackgroundColor(ui::Colors::groupBackground());
  grid->registerCellClass(MallCell::kIdentifier, [] { return makeMallCell(); });
  vc->collectionView = grid;
}

GoodsInfoCell* makeGoodsInfoCell() {
  auto* cell = new GoodsInfoCell;
  cell->resize(static_cast<int>(kWidth), 64);
  cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
  cell->lblTitle = new ui::Label(QString(), QRectF(kMargin, 10, kWidth - 2 * kMargin, 22), cell->contentView());
  cell->lblTitle->setTextColor(ui::Colors::text());
  cell->lblDetail = new ui::Label(QString(), QRectF(kMargin, 34, kWidth - 2 * kMargin, 22), cell->contentView());
  cell->lblDetail->setFont(ui::Font::system(type::kFootnote));
  // The detail label may wrap to any number of lines; its frame starts 22 high.
  cell->lblDetail->setNumberOfLines(0);
  return cell;
}

void buildGoodsDetailScene(GoodsDetailVC* vc, ui::View* root) {
  vc->setTitle(QStringLiteral("商品详情"));
  widgets::NavigationBarColor::setContentUnderBar(vc, true);
  root->setBackgroundColor(ui::Colors::groupBackground());
  auto* table = new ui::TableView(ui::TableView::Style::Plain, root);
  auto* fill = new QVBoxLayout(root);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(table);
  table->setBackgroundColor(ui::Colors::groupBackground());
  table->registerCellClass(GoodsInfoCell::kIdentifier, [] { return makeGoodsInfoCell(); });
  // The footer leaves 20 points of empty space after the last row.
  table->setTableFooterView(new ui::View(QRectF(0, 0, kWidth, 20), nullptr));
  vc->tableView = table;
}

}  // namespace

void registerMall() {
  const QString mall = QString::fromLatin1(kMall);
  const bool nativeRoot = QLatin1String(ORVANE_MALL_ROOT) == QLatin1String("native");
  // Exactly one of the two mall pages is registered as the initial scene; both keep the tab bar.
  registerScene(kWebMallVC,
                viewScene<WebMallVC>(buildWebMallScene, /*keepsTabBar=*/true), !nativeRoot);
  registerScene(kMallVC,
                viewScene<MallVC>(buildMallScene, /*keepsTabBar=*/true), nativeRoot);
  registerScene(kGoodsDetailVC, viewScene<GoodsDetailVC>(buildGoodsDetailScene));
}

}  // namespace storyboards
