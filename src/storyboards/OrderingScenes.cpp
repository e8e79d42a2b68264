// The order form ("Home") and the coupon screens ("Other"): a grouped form of
// 50-point rows with grey row icons, the three discount choices side by side
// and the accent order button; coupon rows with the logo at the left, the
// title and the validity period; the coupon list's table under its tab strip.

#include "storyboards/SceneIds.h"
#include "order/AddOilVC2.h"
#include "order/CellCoupon.h"
#include "order/MyCouponVC.h"
#include "rewards/GlobalCouponVC.h"
#include "storyboards/SceneKit.h"
#include "storyboards/Storyboards.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/navigation/Storyboard.h"
#include "ui/views/Button.h"
#include "ui/views/Colors.h"
#include "ui/views/Font.h"
#include "ui/views/ImageView.h"
#include "ui/views/Label.h"
#include "ui/views/TextField.h"

namespace storyboards {

namespace {

using namespace kit;

// --- Home: the order form ---------------------------------------------------------

constexpr qreal kFormRow = AddOilVC2::kRowHeight;
constexpr qreal kTitleLeft = kFieldLeft;

ui::ImageView* rowIcon(ui::TableViewCell* cell, const char* icon) {
  auto* image = new ui::ImageView(QRectF(kMargin, (kFormRow - kIconSize) / 2, kIconSize, kIconSize),
                                  cell->contentView());
  image->setImage(ui::Image::named(QString::fromLatin1(icon)));
  image->setContentMode(ui::ImageView::ContentMode::ScaleAspectFit);
  return image;
}

ui::Label* formTitle(ui::TableViewCell* cell, const QString& text, qreal width = 90) {
  auto* label = new ui::Label(text, QRectF(kTitleLeft, 0, width, kFormRow), cell->contentView());
  label->setFont(ui::Font::system(type::kBody));
  label->setTextColor(ui::Colors::text());
  label->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

ui::TextField* formField(ui::TableViewCell* cell, const char* icon, const QString& placeholder,
                         qreal rightInset = kMargin) {
  rowIcon(cell, icon);
  auto* field =
      new ui::TextField(QRectF(kFieldLeft, 0, kWidth - kFieldLeft - rightInset, kFormRow), cell->contentView());
  field->setPlaceholder(placeholder);
  field->setFont(ui::Font::system(type::kBody));
  field->setTextColor(ui::Colors::text());
  return field;
}

ui::Button* discountButton(ui::TableViewCell* cell, const QString& title, const char* image, qreal x, qreal width) {
  auto* button = new ui::Button(QRectF(x, 0, width, kFormRow), cell->contentView());
  button->setTitle(title);
  button->setTitleFont(ui::Font::system(type::kSubhead));
  button->setTitleColor(ui::Colors::text());
  button->setImage(ui::Image::named(QString::fromLatin1(image)));
  button->setImageEdgeInsets(QMarginsF(0, 0, 6, 0));
  button->setTitleEdgeInsets(QMarginsF(6, 0, 0, 0));
  return button;
}

void buildAddOilScene(AddOilVC2* vc) {
  vc->setTitle(QStringLiteral("加油下单"));
  setSectionHeights(vc, AddOilVC2::kSectionGap, AddOilVC2::kSectionGap);

  // Today's price, with the sale badge in front of it.
  ui::TableViewCell* price = formCell(kFormRow);
  rowIcon(price, "order_price");
  formTitle(price, QStringLiteral("今日油价"));
  constexpr qreal kPriceWidth = 130;
  vc->lblNowPrice = new ui::Label(QRectF(kWidth - kMargin - kPriceWidth, 0, kPriceWidth, kFormRow),
                                  price->contentView());
  vc->lblNowPrice->setFont(ui::Font::mediumSystem(type::kFigure));
  vc->lblNowPrice->setTextColor(ui::Colors::accent());
  vc->lblNowPrice->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  vc->lblNowPrice->setText(QStringLiteral("--"));
  constexpr qreal kBadgeWidth = 34, kBadgeHeight = 18;
  vc->imgTejia = new ui::ImageView(QRectF(kWidth - kMargin - kPriceWidth - kBadgeWidth + 18,
                                          (kFormRow - kBadgeHeight) / 2, kBadgeWidth, kBadgeHeight),
                                   price->contentView());
  vc->imgTejia->setImage(ui::Image::named(QStringLiteral("tejia")));
  vc->imgTejia->setContentMode(ui::ImageView::ContentMode::ScaleAspectFit);
  vc->addStaticCell(0, price, kFormRow);

  ui::TableViewCell* time = formCell(kFormRow);
  vc->txtTime = formField(time, "order_time", QStringLiteral("请选择加油时间"));
  vc->addStaticCell(0, time, kFormRow);

  // The place, with the way to the common addresses at the right end.
  constexpr qreal kListWidth = 72, kListHeight = 28;
  ui::TableViewCell* place = formCell(kFormRow);
  vc->txtAddress = formField(place, "order_address", QStringLiteral("请选择加油地址"), kMargin + kListWidth + 8);
  auto* all = new ui::Button(
      QRectF(kWidth - kMargin - kListWidth, (kFormRow - kListHeight) / 2, kListWidth, kListHeight),
      place->contentView());
  all->setTitle(QStringLiteral("常用地址"));
  all->setTitleFont(ui::Font::system(type::kFootnote));
  all->setTitleColor(ui::Colors::accent());
  all->setBorder(1, ui::Colors::accent());
  all->setCornerRadius(kListHeight / 2);
  all->setClipsToBounds(true);
  all->addTarget(vc, [vc] { vc->btnAllAddress_Click(); });
  vc->addStaticCell(0, place, kFormRow);

  // The discount: gold beans, coupon or none ("none" is chosen at first).
  ui::TableViewCell* discount = formCell(kFormRow);
  rowIcon(discount, "order_discount");
  formTitle(discount, QStringLiteral("优惠"), 40);
  const qreal left = kTitleLeft + 40;
  const qreal each = (kWidth - kMargin - left) / 3;
  vc->btn1 = discountButton(discount, QStringLiteral("金豆抵扣"), "jd", left, each);
  vc->btn1->addTarget(vc, [vc] { vc->btn1_Click(); });
  vc->btn2 = discountButton(discount, QStringLiteral("优惠券"), "yhq", left + each, each);
  vc->btn2->addTarget(vc, [vc] { vc->btn2_Click(); });
  vc->btn3 = discountButton(discount, QStringLiteral("不使用"), "bsy_sel", left + 2 * each, each);
  vc->btn3->addTarget(vc, [vc] { vc->btn3_Click(); });
  vc->addStaticCell(0, discount, kFormRow);

  // The coupon row: 0 high (its field out of sight) unless the coupon is the discount.
  ui::TableViewCell* coupon = formCell(kFormRow);
  coupon->setClipsToBounds(true);
  coupon->setAccessoryType(ui::TableViewCell::AccessoryType::DisclosureIndicator);
  vc->txtAllCoupon = formField(coupon, "order_coupon", QStringLiteral("请选择优惠券"), kMargin + 20);
  vc->addStaticCell(AddOilVC2::kCouponSection, coupon, kFormRow);

  ui::TableViewCell* remark = formCell(kFormRow);
  vc->txtRemark = formField(remark, "order_remark", QStringLiteral("备注（选填）"));
  vc->txtRemark->setClearButtonMode(ui::TextField::ClearButtonMode::WhileEditing);
  vc->txtRemark->setMaxLength(100);
  // Below the coupon row in the same section, so that the section ends on a
  // full-width line whether the coupon row shows or not.
  vc->addStaticCell(AddOilVC2::kCouponSection, remark, kFormRow);

  ui::View* footer = buttonFooter(110);
  vc->btnOK = accentButton(QStringLiteral("立即下单"), footerButtonFrame(), footer);
  vc->btnOK->addTarget(vc, [vc] { vc->btnOK_Click(); });
  vc->tableView()->setTableFooterView(footer);
}

// --- Other: the coupon rows and screens ------------------------------------------

// The prototype row "cellCoupon".
CellCoupon* makeCouponCell() {
  auto* cell = new CellCoupon;
  cell->resize(static_cast<int>(kWidth), static_cast<int>(CellCoupon::kHeight));
  constexpr qreal kLogo = 60;
  constexpr qreal kTextLeft = kMargin + kLogo + 12;
  // Room for the disclosure chevron, shown when the rows pick.
  constexpr qreal kTextWidth = kWidth - kTextLeft - 40;
  const qreal top = (CellCoupon::kHeight - kLogo) / 2;
  cell->imgIcon = new ui::ImageView(QRectF(kMargin, top, kLogo, kLogo), cell->contentView());
  cell->imgIcon->setContentMode(ui::ImageView::ContentMode::ScaleAspectFill);
  cell->imgIcon->setCornerRadius(6);
  cell->imgIcon->setClipsToBounds(true);
  cell->lblCoupon = new ui::Label(QRectF(kTextLeft, top + 6, kTextWidth, 24), cell->contentView());
  cell->lblCoupon->setFont(ui::Font::mediumSystem(type::kCallout));
  cell->lblCoupon->setTextColor(ui::Colors::text());
  cell->lblTime = new ui::Label(QRectF(kTextLeft, top + 36, kTextWidth, 18), cell->contentView());
  cell->lblTime->setFont(ui::Font::system(type::kFootnote));
  cell->lblTime->setTextColor(ui::Colors::secondaryText());
  return cell;
}

void registerCouponCell(ui::TableView* table) {
  table->registerCellClass(CellCoupon::kReuseIdentifier, [] { return makeCouponCell(); });
}

void buildMyCouponScene(MyCouponVC* vc) {
  ui::TableView* table = vc->tableView();
  table->setBackgroundColor(ui::Colors::groupBackground());
  table->setSeparatorInset(kMargin);
  registerCouponCell(table);
}

void buildGlobalCouponScene(GlobalCouponVC* vc, ui::View* root) {
  root->setBackgroundColor(ui::Colors::groupBackground());
  // Below the tab strip, which the screen puts at the top.
  const qreal top = GlobalCouponVC::kSegmentHeight;
  vc->tableView = new ui::TableView(QRectF(0, top, kWidth, kContentHeight - top), ui::TableView::Style::Plain, root);
  vc->tableView->setBackgroundColor(ui::Colors::groupBackground());
  vc->tableView->setSeparatorInset(kMargin);
  registerCouponCell(vc->tableView);
}

}  // namespace

void registerOrdering() {
  registerScene(kAddOilVC2, tableScene<AddOilVC2>(buildAddOilScene));
  registerScene(kMyCouponVC, tableScene<MyCouponVC>(buildMyCouponScene));
  registerScene(kGlobalCouponVC, viewScene<GlobalCouponVC>(buildGlobalCouponScene));
}

}  // namespace storyboards
