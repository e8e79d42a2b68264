// The map screens and the common addresses, storyboard "Other": the place
// picker's search bar and tips list (the map itself is made by the screen),
// the place viewer, the address list with its "cellAddress" rows, and the
// two editing forms.

#include "address/AddAddressVC.h"
#include "address/CellAddress.h"
#include "address/ChangeAddressVC.h"
#include "address/GloablShowMapVC.h"
#include "address/GlobalAddressVC.h"
#include "address/GlobalSearchMapVC.h"
#include "storyboards/SceneIds.h"
#include "storyboards/SceneKit.h"
#include "storyboards/Storyboards.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/views/Button.h"
#include "ui/views/Colors.h"
#include "ui/views/Font.h"
#include "ui/views/ImageView.h"
#include "ui/views/Label.h"
#include "ui/views/TextField.h"

namespace storyboards {

namespace {

using namespace kit;

// --- the place picker ----------------------------------------------------------

constexpr qreal kBarMargin = 10;
// The search bar is 40 tall and sits 10 points in from the top and sides.
constexpr qreal kBarHeight = 40;

void buildSearchMapScene(GlobalSearchMapVC* vc, ui::View* root) {
  root->setBackgroundColor(Qt::white);

  // The search bar floating over the map.
  vc->view1 = new ui::View(QRectF(kBarMargin, kBarMargin, kWidth - 2 * kBarMargin, kBarHeight), root);
  vc->view1->setBackgroundColor(Qt::white);
  // A light shadow offset one point down sets the bar apart from the map under it.
  vc->view1->setShadow(QColor(0, 0, 0), QPointF(0, 1), 0.12, 3);
  auto* icon = new ui::ImageView(QRectF(10, (kBarHeight - 18) / 2, 18, 18), vc->view1);
  icon->setImage(ui::Image::named(QStringLiteral("map_search")));
  icon->setContentMode(ui::ImageView::ContentMode::ScaleAspectFit);
  // The field starts at 36, after the icon's 10 to 28 plus an 8-point gap. Its width of bar width
  // minus 44 ends it 8 points short of the bar's right edge.
  vc->txtAddress = new ui::TextField(QRectF(36, 0, vc->view1->width() - 44, kBarHeight), vc->view1);
  vc->txtAddress->setPlaceholder(QStringLiteral("搜索小区、大厦、加油站"));
  vc->txtAddress->setFont(ui::Font::system(type::kBody));
  vc->txtAddress->setTextColor(ui::Colors::text());
  vc->txtAddress->setClearButtonMode(ui::TextField::ClearButtonMode::WhileEditing);

  // The tips list right under it.
  vc->tableView = new ui::TableView(
      QRectF(kBarMargin, kBarMargin + kBarHeight + 4, kWidth - 2 * kBarMargin, 264), ui::TableView::Style::Plain, root);
  vc->tableView->setBackgroundColor(Qt::white);
  vc->tableView->setRowHeight(44);
  // The table calls this factory whenever it needs a new row for the kSearchCell identifier.
  vc->tableView->registerCellClass(QString::fromLatin1(GlobalSearchMapVC::kSearchCell), [] {
    auto* cell = new ui::TableViewCell(ui::TableViewCell::Style::Default,
                                       QString::fromLatin1(GlobalSearchMapVC::kSearchCell));
    cell->textLabel()->setFont(ui::Font::system(type::kBody));
    cell->textLabel()->setTextColor(ui::Colors::text());
    return cell;
  });
}

// --- the place viewer --------------------------------------------------------------

void buildShowMapScene(GloablShowMapVC*, ui::View* root) { root->setBackgroundColor(Qt::white); }

// --- the address list ------------------------------------------------------------------

CellAddress* makeCellAddress() {
  // The icon is at (15, 20) and both labels start at x 52. A width of kWidth - 67 leaves a
  // 15-point right margin.
  auto* cell = new CellAddress(QString::fromLatin1(GlobalAddressVC::kCellAddress));
  cell->imgIcon = new ui::ImageView(QRectF(15, 20, 24, 24), cell->contentView());
  cell->imgIcon->setImage(ui::Image::named(QStringLiteral("address_pin")));
  cell->imgIcon->setContentMode(ui::ImageView::ContentMode::ScaleAspectFit);
  cell->lblAddress = new ui::Label(QRectF(52, 14, kWidth - 67, 20), cell->contentView());
  cell->lblAddress->setFont(ui::Font::system(type::kBody));
  cell->lblAddress->setTextColor(ui::Colors::text());
  // With no line limit, long addresses and remarks wrap instead of being cut off.
  cell->lblAddress->setNumberOfLines(0);
  cell->lblRemark = new ui::Label(QRectF(52, 40, kWidth - 67, 18), cell->contentView());
  cell->lblRemark->setFont(ui::Font::system(type::kFootnote));
  cell->lblRemark->setTextColor(ui::Colors::secondaryText());
  cell->lblRemark->setNumberOfLines(0);
  return cell;
}

void buildAddressListScene(GlobalAddressVC* vc) {
  vc->tableView()->setBackgroundColor(ui::Colors::groupBackground());
  // An inset of 52 starts the separators under the text column, not under the pin icon.
  vc->tableView()->setSeparatorInset(52);
  vc->tableView()->registerCellClass(QString::fromLatin1(GlobalAddressVC::kCellAddress),
                                     [] { return makeCellAddress(); });
  vc->navigationItem()->setRightBarButtonItem(
      new ui::BarButtonItem(ui::Image::named(QStringLiteral("nav_add")), [vc] { vc->BtnAdd_Click(); }));
}

// --- the editing forms ------------------------------------------------------------------

template <class Form>
void buildAddressForm(Form* vc, const QString& title) {
  vc->setTitle(title);
  setSectionHeights(vc, 15, 15);
  ui::TableViewCell* address = formCell();
  vc->txtAddress = addField(address, "field_place", QStringLiteral("点击在地图中选择地址"));
  // The chevron marks the address row as opening the map picker, as its placeholder says.
  address->setAccessoryType(ui::TableViewCell::AccessoryType::DisclosureIndicator);
  vc->addStaticCell(0, address);
  ui::TableViewCell* remark = formCell();
  vc->txtRemark = addField(remark, "field_remark", QStringLiteral("备注（选填），如：小区东门停车场"));
  vc->addStaticCell(0, remark);
}

void buildAddAddressScene(AddAddressVC* vc) {
  buildAddressForm(vc, QStringLiteral("新增常用地址"));
  ui::View* footer = buttonFooter(100);
  vc->btnSave = roundedAccentButton(QStringLiteral("保存"), footerButtonFrame(), footer);
  vc->btnSave->addTarget(vc, [vc] { vc->btnSave_Click(); });
  vc->tableView()->setTableFooterView(footer);
}

void buildChangeAddressScene(ChangeAddressVC* vc) {
  buildAddressForm(vc, QStringLiteral("修改常用地址"));
  // The footer is taller than the add form's 100 so that it also holds the delete button.
  ui::View* footer = buttonFooter(170);
  vc->btnSave = roundedAccentButton(QStringLiteral("保存"), footerButtonFrame(), footer);
  vc->btnSave->addTarget(vc, [vc] { vc->btnSave_Click(); });
  const QRectF saveFrame = footerButtonFrame();
  // The delete button keeps the save button's frame, moved down by its height plus 15.
  auto* del = new ui::Button(saveFrame.translated(0, saveFrame.height() + 15), footer);
  del->setTitle(QStringLiteral("删除该地址"));
  del->setTitleFont(ui::Font::system(type::kHeadline));
  // This red is used for both the title and the border, setting the destructive action apart from
  // the accent-coloured save button.
  const QColor deleteColor = ui::rgb(230, 57, 70);
  del->setTitleColor(deleteColor);
  del->setBackgroundColor(Qt::white);
  del->setBorder(1, deleteColor);
  del->setCornerRadius(kButtonRadius);
  del->setClipsToBounds(true);
  del->addTarget(vc, [vc] { vc->btnDel_Click(); });
  vc->tableView()->setTableFooterView(footer);
}

}  // namespace

// Registers the three map and list scenes and the two address forms; the map scenes use viewScene
// and the list and forms use tableScene.
void registerAddress() {
  registerScene(kGlobalSearchMapVC,
                viewScene<GlobalSearchMapVC>(buildSearchMapScene));
  registerScene(kGloablShowMapVC,
                viewScene<GloablShowMapVC>(buildShowMapScene));
  registerScene(kGlobalAddressVC,
                tableScene<GlobalAddressVC>(buildAddressListScene));
  registerScene(kAddAddressVC,
                tableScene<AddAddressVC>(buildAddAddressScene));
  registerScene(kChangeAddressVC,
                tableScene<ChangeAddressVC>(buildChangeAddressScene));
}

}  // namespace storyboards
