/*
 * Serves both the drop-down filter menu and the goods grid of the mall page. The menu reads its
 * columns from three title lists filled in initView. The grid has five sections of two cards,
 * filled in turn from a fixed goods table. Every card has the same computed size, and a tap pushes
 * the goods page scene.
 */
#include "mall/MallVC.h"

#include "base/Log.h"
#include "storyboards/SceneIds.h"
#include "mall/GoodsDetailVC.h"
#include "mall/MallCell.h"
#include "ui/navigation/NavigationController.h"
#include "ui/views/ImageView.h"
#include "ui/views/Label.h"
#include "ui/views/Metrics.h"

namespace {

constexpr int kSections = 5;
constexpr int kItemsPerSection = 2;

// What the cards show: the bundle's goods, in turn.
struct Goods {
  // picture is a bundle image name, read as Latin-1. name is UTF-8 text.
  const char* picture;
  const char* name;
  int points;
};
constexpr Goods kGoods[] = {
    {"h1.jpg", "全合成机油 5W-30 4L", 1280},
    {"h2.jpg", "洗车香波套装 1000ml", 360},
    {"h3.jpg", "巴西棕榈车蜡", 520},
    {"h4.jpg", "静音舒适轮胎 205/55 R16", 4600},
    {"h5.jpg", "车载香氛 8ml", 180},
};

}  // namespace

MallVC::MallVC(QObject* parent) : ViewController(parent) {}

MallVC::~MallVC() = default;

void MallVC::viewDidLoad() {
  ViewController::viewDidLoad();
  // initView needs the view loaded, because the menu is parented to view().
  initView();
}

void MallVC::initView() {
  // Without the outlet, only the menu is set up.
  if (collectionView) {
    collectionView->setDelegate(this);
    collectionView->setDataSource(this);
  }
  types = {QStringLiteral("全部分类"), QStringLiteral("分类1"), QStringLiteral("分类2"), QStringLiteral("分类3")};
  integralOrder = {QStringLiteral("积分默认"), QStringLiteral("按积分升序"), QStringLiteral("按积分降序")};
  timeOrder = {QStringLiteral("时间默认"), QStringLiteral("按时间降序"), QStringLiteral("按时间升序")};
  // Places the menu at y 64 with height 41. It is raised so that it draws above the grid.
  menu_ = new widgets::DropDownMenu(QPointF(0, kMenuTop), kMenuHeight, view());
  menu_->setDataSource(this);
  menu_->setDelegate(this);
  menu_->show();
  menu_->raise();
}

// --- menu -------------------------------------------------------------------

const QStringList& MallVC::column(int index) const {
  // Index 0 gives categories and 1 gives points order. Any other index, including 2, falls through
  // to time order.
  if (index == 0) return types;
  if (index == 1) return integralOrder;
  return timeOrder;
}

int MallVC::numberOfColumnsInMenu(widgets::DropDownMenu*) { return 3; }

// The 4 and the 3 match the sizes of the lists filled in initView.
int MallVC::numberOfRowsInColumn(widgets::DropDownMenu*, int column) { return column == 0 ? 4 : 3; }

// QStringList::value returns an empty string for a row out of range.
QString MallVC::titleForRow(widgets::DropDownMenu*, int column, int row) { return this->column(column).value(row); }

void MallVC::didSelectRow(widgets::DropDownMenu*, int column, int row) {
  const QString title = this->column(column).value(row);
  base::log(QStringLiteral("column:%1 row:%2").arg(column).arg(row));
  base::log(title);
  base::log(QStringLiteral("title%1").arg(title));
}

// --- grid -------------------------------------------------------------------

QSizeF MallVC::itemSize(qreal screenWidth) {
  // Half the width wide; the card's picture, name and price below it take 68
  // points more than the width (the sum taken in single precision).
  const float half = static_cast<float>(screenWidth / 2);
  // The sum is half + 68. For a 375-wide screen, half is 187.5 and the height is 187.5 - 14 - 146
  // + 228 = 255.5.
  const float height = half - 14.0f - 146.0f + 228.0f;
  return {half, height};
}

int MallVC::numberOfSectionsInCollectionView(ui::CollectionView*) { return kSections; }

int MallVC::numberOfItemsInSection(ui::CollectionView*, int) { return kItemsPerSection; }

ui::CollectionViewCell* MallVC::cellForItemAtIndexPath(ui::CollectionView* collectionView,
                                                       const ui::IndexPath& indexPath) {
  ui::CollectionViewCell* reused = collectionView->dequeueReusableCell(MallCell::kIdentifier, indexPath);
  auto* cell = qobject_cast<MallCell*>(reused);
  // A cell of another class is handed back unfilled.
  if (!cell) return reused;
  // The shadow is set again on every reuse of the cell.
  if (cell->view) cell->view->setShadow(Qt::gray, QPointF(2, 2), 0.3, 2);
  // Ten cards cycle through the five goods, so each appears twice. Section 2, row 1 gives index 5
  // % 5 = 0.
  const Goods& goods = kGoods[(indexPath.section * kItemsPerSection + indexPath.row) % std::size(kGoods)];
  if (cell->imgGoods) cell->imgGoods->setImage(ui::Image::named(QString::fromLatin1(goods.picture)));
  if (cell->lblName) cell->lblName->setText(QString::fromUtf8(goods.name));
  if (cell->lblPoints) cell->lblPoints->setText(QStringLiteral("%1 积分").arg(goods.points));
  return cell;
}

QSizeF MallVC::sizeForItemAtIndexPath(ui::CollectionView*, const ui::IndexPath&) {
  // Uses the fixed screen width, not the collection view's own width.
  return itemSize(ui::metrics::kScreenWidth);
}

void MallVC::didSelectItemAtIndexPath(ui::CollectionView*, const ui::IndexPath&) {
  storyboards::push(navigationController(), storyboards::kGoodsDetailVC);
}
