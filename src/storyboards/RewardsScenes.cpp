// Gold beans and points in storyboard "My": the two ledgers (one screen), the
// exchange records with the way to a new exchange, and the exchange form.

#include "storyboards/SceneIds.h"
#include "rewards/BeanIntegralCell.h"
#include "rewards/BeanIntegralDetailVC.h"
#include "rewards/ExchangeBeanCell.h"
#include "rewards/ExchangeBeanVC.h"
#include "rewards/MakeExchangeBeanVC.h"
#include "storyboards/SceneKit.h"
#include "storyboards/Storyboards.h"
#include "ui/lists/TableView.h"
#include "ui/views/Button.h"
#include "ui/views/Colors.h"
#include "ui/views/Font.h"
#include "ui/views/Label.h"
#include "ui/views/TextField.h"

namespace storyboards {

namespace {

using namespace kit;

// Row height for both list screens. listCell sizes new cells to it, and styleList sets the table
// to it.
constexpr qreal kListRow = 64;
constexpr qreal kTimeWidth = 120;

ui::TableViewCell* listCell(ui::TableViewCell* cell) {
  // Returns the same pointer it was given, so callers can cast it back to the class they just
  // created.
  cell->resize(static_cast<int>(kWidth), static_cast<int>(kListRow));
  return cell;
}

void styleList(ui::TableViewController* vc) {
  ui::TableView* table = vc->tableView();
  table->setBackgroundColor(Qt::white);
  // A fixed row height that matches listCell's, so cells laid out at 64 points are shown at 64
  // points.
  table->setRowHeight(kListRow);
}

// --- ledgers -------------------------------------------------------------------

BeanIntegralCell* makeBeanIntegralCell() {
  auto* cell = static_cast<BeanIntegralCell*>(listCell(new BeanIntegralCell));
  ui::View* content = cell->contentView();
  // Source and time stack in a 230-point column on the left, at y 12 to 34 and y 36 to 52 of the
  // 64-point row.
  cell->lblSource = label(QString(), QRectF(kMargin, 12, 230, 22), content, ui::Font::system(type::kCallout),
                          ui::Colors::text());
  cell->lblTime = label(QString(), QRectF(kMargin, 36, 230, 16), content, ui::Font::system(type::kCaption),
                        ui::Colors::secondaryText());
  // The figure spans the whole row height at the right edge, right-aligned and vertically centred,
  // and starts in gainColor.
  cell->lblDetail = label(QString(), QRectF(kWidth - kMargin - 110, 0, 110, kListRow), content,
                          ui::Font::mediumSystem(type::kFigure), BeanIntegralCell::gainColor(),
                          Qt::AlignRight | Qt::AlignVCenter);
  return cell;
}

void buildBeanIntegralDetailScene(BeanIntegralDetailVC* vc) {
  styleList(vc);
  // The lambda wraps makeBeanIntegralCell so the table can make new cells for BeanIntegralCell's
  // reuse identifier.
  vc->tableView()->registerCellClass(BeanIntegralCell::kReuseIdentifier, [] { return makeBeanIntegralCell(); });
}

// --- exchange records ------------------------------------------------------------

ExchangeBeanCell* makeExchangeBeanCell() {
  auto* cell = static_cast<ExchangeBeanCell*>(listCell(new ExchangeBeanCell));
  ui::View* content = cell->contentView();
  // Two 110-point columns start at kMargin: beans spent, then points gained. Each has a caption at
  // y 12 to 28 and its value at y 30 to 54.
  const qreal column = 110;
  label(QStringLiteral("消耗金豆"), QRectF(kMargin, 12, column, 16), content, ui::Font::system(type::kCaption),
        ui::Colors::secondaryText());
  cell->lblBean = label(QString(), QRectF(kMargin, 30, column, 24), content, ui::Font::mediumSystem(type::kFigure),
                        ui::Colors::text());
  label(QStringLiteral("获得积分"), QRectF(kMargin + column, 12, column, 16), content, ui::Font::system(type::kCaption),
        ui::Colors::secondaryText());
  cell->lblIntegral = label(QString(), QRectF(kMargin + column, 30, column, 24), content,
                            ui::Font::mediumSystem(type::kFigure), ui::Colors::accent());
  // The time sits in a 120-point column at the right edge, spanning the whole row height and
  // vertically centred.
  cell->lblTime = label(QString(), QRectF(kWidth - kMargin - kTimeWidth, 0, kTimeWidth, kListRow), content,
                        ui::Font::system(type::kCaption), ui::Colors::secondaryText(),
                        Qt::AlignRight | Qt::AlignVCenter);
  return cell;
}

void buildExchangeBeanScene(ExchangeBeanVC* vc) {
  vc->setTitle(QStringLiteral("兑换记录"));
  // The bar button opens a new exchange by calling btnExchange_Click on vc.
  vc->navigationItem()->setRightBarButtonItem(
      new ui::BarButtonItem(QStringLiteral("去兑换"), [vc] { vc->btnExchange_Click(); }));
  styleList(vc);
  vc->tableView()->registerCellClass(ExchangeBeanCell::kReuseIdentifier, [] { return makeExchangeBeanCell(); });
}

// --- exchange form -----------------------------------------------------------------

void buildMakeExchangeBeanScene(MakeExchangeBeanVC* vc) {
  vc->setTitle(QStringLiteral("金豆兑换"));
  // Sets 15-point section headers and footers on the form's table.
  setSectionHeights(vc, 15, 15);

  ui::TableViewCell* balance = formCell();
  rowTitle(balance, QStringLiteral("可兑换金豆"));
  vc->lblAllNum = rowValue(balance);
  // Starts as 0.
  vc->lblAllNum->setText(QStringLiteral("0"));
  vc->lblAllNum->setFont(ui::Font::mediumSystem(type::kHeadline));
  vc->lblAllNum->setTextColor(ui::Colors::accent());
  vc->addStaticCell(0, balance);

  ui::TableViewCell* amount = formCell();
  rowTitle(amount, QStringLiteral("兑换数量"));
  // The field starts at x 120, ends kMargin from the right edge and spans the whole row height.
  vc->txtNum = new ui::TextField(QRectF(120, 0, kWidth - 120 - kMargin, kRowHeight), amount->contentView());
  vc->txtNum->setPlaceholder(QStringLiteral("请输入兑换的金豆数量"));
  vc->txtNum->setFont(ui::Font::system(type::kBody));
  vc->txtNum->setTextColor(ui::Colors::text());
  vc->txtNum->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // A number pad, because the field takes a count of beans.
  vc->txtNum->setKeyboardType(ui::TextField::KeyboardType::NumberPad);
  vc->txtNum->setClearButtonMode(ui::TextField::ClearButtonMode::WhileEditing);
  vc->addStaticCell(1, amount);

  // A 130-point footer. The button sits at y 25 with kButtonHeight, and the 20-point note sits 12
  // points below it, so both fit while 57 plus kButtonHeight is at most 130.
  ui::View* footer = buttonFooter(130);
  vc->btnOK = accentButton(QStringLiteral("确认兑换"), footerButtonFrame(), footer);
  vc->btnOK->setBackgroundColor(ui::Colors::accent());
  vc->btnOK->addTarget(vc, [vc] { vc->btnOK_Click(); });
  label(QStringLiteral("1金豆可兑换1积分，兑换后不可撤销"), QRectF(kMargin, 25 + kButtonHeight + 12, kWidth - 2 * kMargin, 20),
        footer, ui::Font::system(type::kFootnote), ui::Colors::secondaryText());
  vc->tableView()->setTableFooterView(footer);
}

}  // namespace

// Registers the three table scenes of storyboard My. None of them is the initial scene.
void registerRewards() {
  registerScene(kBeanIntegralDetailVC, tableScene<BeanIntegralDetailVC>(buildBeanIntegralDetailScene));
  registerScene(kExchangeBeanVC, tableScene<ExchangeBeanVC>(buildExchangeBeanScene));
  registerScene(kMakeExchangeBeanVC, tableScene<MakeExchangeBeanVC>(buildMakeExchangeBeanScene));
}

}  // namespace storyboards
