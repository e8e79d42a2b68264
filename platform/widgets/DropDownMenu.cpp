/*
 * Builds a bar of header buttons, one per data-source column in equal widths, and drops the row
 * buttons of one column at a time into a backdrop view made in the superview below the bar. open_
 * names the open column, and backdrop_ and rows_ exist only while it is open. close clears all
 * three and restyles the headers, and toggleColumn and reloadData call it before building
 * anything. selected_ keeps the chosen row of each column and is reset to zeros by reloadData. The
 * private HeaderButton paints a triangle after its title that marks the open column.
 */
#include "widgets/DropDownMenu.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/views/Button.h"
#include "ui/views/Colors.h"
#include "ui/views/Font.h"
#include "ui/views/Metrics.h"
#include "ui/views/TapGestureRecognizer.h"

namespace widgets {

namespace {

constexpr qreal kTitleSize = ui::type::kSubhead;
constexpr qreal kRowTitleSize = ui::type::kSubhead;
constexpr qreal kIndicatorWidth = 8;
constexpr qreal kIndicatorHeight = 5;
constexpr qreal kIndicatorGap = 6;
constexpr qreal kBackdropAlpha = 0.4;

// A column header: its title with a small triangle after it that points down,
// or up (in the accent colour) while its list is open.
class HeaderButton : public ui::Button {
 public:
  explicit HeaderButton(QWidget* parent) : ui::Button(parent) {}
  bool open = false;

 protected:
  void paintEvent(QPaintEvent* event) override {
    ui::Button::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = ui::Font::system(kTitleSize);
    const qreal textWidth = QFontMetricsF(f).horizontalAdvance(title());
    // The triangle sits kIndicatorGap past the centred title's end, capped 4 px inside the right
    // edge: at width 100 and text 80, 50 + 40 + 6 = 96 is capped at 100 - 8 - 4 = 88.
    const qreal x = std::min(width() / 2.0 + textWidth / 2 + kIndicatorGap, width() - kIndicatorWidth - 4);
    const qreal cy = height() / 2.0;
    QPainterPath triangle;
    // Open: base along the bottom, tip up; closed: base on top, tip down.
    if (open) {
      triangle.moveTo(x, cy + kIndicatorHeight / 2);
      triangle.lineTo(x + kIndicatorWidth, cy + kIndicatorHeight / 2);
      triangle.lineTo(x + kIndicatorWidth / 2, cy - kIndicatorHeight / 2);
    } else {
      triangle.moveTo(x, cy - kIndicatorHeight / 2);
      triangle.lineTo(x + kIndicatorWidth, cy - kIndicatorHeight / 2);
      triangle.lineTo(x + kIndicatorWidth / 2, cy + kIndicatorHeight / 2);
    }
    triangle.closeSubpath();
    p.fillPath(triangle, open ? ui::Colors::accent() : ui::Colors::lightGray());
  }
};

}  // namespace

DropDownMenu::DropDownMenu(const QPointF& origin, qreal height, QWidget* parent) : ui::View(parent) {
  // The parent's width when it has one, else the screen width.
  const qreal width = parent && parent->width() > 0 ? parent->width() : ui::metrics::kScreenWidth;
  setFrame(QRectF(origin, QSizeF(width, height)));
  setBackgroundColor(Qt::white);
}

DropDownMenu::~DropDownMenu() {
  // The backdrop is a child of the superview, not of the menu, so it would outlive the menu
  // without this.
  if (backdrop_) backdrop_->deleteLater();
}

void DropDownMenu::setDataSource(DropDownMenuDataSource* dataSource) {
  dataSource_.reset(dataSource);
  reloadData();
}

void DropDownMenu::reloadData() {
  // Closing first removes an open list whose column may not exist after the reload.
  close();
  qDeleteAll(headers_);
  headers_.clear();
  selected_.clear();
  DropDownMenuDataSource* source = dataSource_.get();
  // No data source, or a negative count, gives no columns.
  const int columns = source ? std::max(0, source->numberOfColumnsInMenu(this)) : 0;
  for (int c = 0; c < columns; ++c) {
    auto* header = new HeaderButton(this);
    header->setTitleFont(ui::Font::system(kTitleSize));
    header->setTitleColor(ui::Colors::text());
    // A column without rows gets an empty header title.
    header->setTitle(source->numberOfRowsInColumn(this, c) > 0 ? source->titleForRow(this, c, 0) : QString());
    header->addTarget(this, [this, c] { toggleColumn(c); });
    header->show();
    headers_.append(header);
    // Every column starts at row 0, matching the first-row title just set.
    selected_.append(0);
  }
  // New headers need frames at once, and update redraws the separators for the new column count.
  layoutSubviews();
  update();
}

// value() gives nullptr for an index outside headers_ instead of asserting.
ui::Button* DropDownMenu::headerButton(int column) const { return headers_.value(column, nullptr); }

QString DropDownMenu::headerTitle(int column) const {
  ui::Button* header = headerButton(column);
  return header ? header->title() : QString();
}

// -1 outside the columns.
int DropDownMenu::selectedRow(int column) const { return selected_.value(column, -1); }

void DropDownMenu::toggleColumn(int column) {
  if (column < 0 || column >= headers_.size()) return;
  // Tapping the open column's header only closes; any other header closes the open list, then
  // opens its own.
  if (open_ == column) {
    close();
    return;
  }
  close();
  openList(column);
}

void DropDownMenu::openList(int column) {
  QWidget* host = parentWidget();
  DropDownMenuDataSource* source = dataSource_.get();
  // Without a superview there is nowhere to put the backdrop, and without a data source there are
  // no rows; open_ stays -1 then.
  if (!host || !source) return;
  open_ = column;
  const QRectF bar = frame();
  // The backdrop starts at the bar's bottom edge in superview coordinates and runs to the
  // superview's bottom, with a height of zero when the bar reaches that bottom.
  auto* backdrop = new ui::View(QRectF(0, bar.bottom(), host->width(), std::max<qreal>(0, host->height() - bar.bottom())),
                                host);
  backdrop->setBackgroundColor(ui::rgb(0, 0, 0, kBackdropAlpha));
  backdrop_ = backdrop;

  const int count = std::max(0, source->numberOfRowsInColumn(this, column));
  auto* list = new ui::View(QRectF(0, 0, backdrop->width(), count * kRowHeight), backdrop);
  // A tap on the dimmed part closes the list; taps on the rows are theirs.
  auto* outside = new ui::TapGestureRecognizer(backdrop);
  outside->addTarget([this, outside, list] {
    // The tap location is taken in the recognizer's view, the backdrop, whose coordinates
    // list->frame() also uses, so only taps beside or below the rows close.
    if (!list->frame().contains(outside->locationInView(outside->view()))) close();
  });
  list->setBackgroundColor(Qt::white);
  for (int r = 0; r < count; ++r) {
    auto* row = new ui::Button(QRectF(0, r * kRowHeight, list->width(), kRowHeight), list);
    row->setTitle(source->titleForRow(this, column, r));
    row->setTitleFont(ui::Font::system(kRowTitleSize));
    // The row chosen last in this column, or 0, is drawn in the accent colour.
    const bool chosen = r == selected_.value(column);
    row->setTitleColor(chosen ? ui::Colors::accent() : ui::Colors::text());
    row->setContentHorizontalAlignment(Qt::AlignLeft);
    row->setContentEdgeInsets(QMarginsF(20, 0, 0, 0));
    // Each row except the first gets a hairline along its top, indented 20 like its title.
    if (r > 0) {
      auto* line = new ui::View(QRectF(20, 0, list->width() - 20, 0.5), row);
      line->setBackgroundColor(ui::Colors::border());
      line->setUserInteractionEnabled(false);
    }
    // Rows capture only r; chooseRow takes the column from open_, which is still set when the row
    // is tapped.
    row->addTarget(this, [this, r] { chooseRow(r); });
    rows_.append(row);
  }
  backdrop->show();
  backdrop->raise();
  // Restyled after open_ is set, so this header turns accent with its triangle up.
  restyleHeaders();
}

void DropDownMenu::chooseRow(int row) {
  const int column = open_;
  DropDownMenuDataSource* source = dataSource_.get();
  // The row is checked against the data source's current count, not against the list as it was
  // built.
  if (column < 0 || !source || row < 0 || row >= source->numberOfRowsInColumn(this, column)) return;
  selected_[column] = row;
  headers_[column]->setTitle(source->titleForRow(this, column, row));
  close();
  // The delegate is called after close, so the menu is already closed when it hears.
  if (DropDownMenuDelegate* d = delegate_.get()) d->didSelectRow(this, column, row);
}

void DropDownMenu::close() {
  open_ = -1;
  // Row buttons are children of the backdrop and go with it; clearing only drops the pointers.
  rows_.clear();
  if (backdrop_) {
    backdrop_->hide();
    // deleteLater rather than delete, since close can run inside a row's or the backdrop's own tap
    // handler.
    backdrop_->deleteLater();
    backdrop_ = nullptr;
  }
  restyleHeaders();
}

void DropDownMenu::restyleHeaders() {
  for (int c = 0; c < headers_.size(); ++c) {
    // Every entry of headers_ is created as a HeaderButton in reloadData.
    auto* header = static_cast<HeaderButton*>(headers_[c]);
    header->open = c == open_;
    header->setTitleColor(c == open_ ? ui::Colors::accent() : ui::Colors::text());
    header->update();
  }
}

void DropDownMenu::layoutSubviews() {
  if (headers_.isEmpty()) return;
  // Equal widths: three columns on a 375-wide bar get 125 each.
  const qreal w = width() / headers_.size();
  for (int c = 0; c < headers_.size(); ++c) headers_[c]->setFrame(QRectF(c * w, 0, w, height()));
}

void DropDownMenu::paintEvent(QPaintEvent* event) {
  ui::View::paintEvent(event);
  QPainter p(this);
  p.setPen(QPen(ui::Colors::border(), 1));
  // The half-pixel offset puts the 1 px bottom line on a whole pixel row.
  p.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
  // Short separators between the columns.
  const qreal w = headers_.isEmpty() ? 0 : width() / headers_.size();
  // Separators cover the middle of the bar, from 30% to 70% of its height.
  for (int c = 1; c < headers_.size(); ++c) p.drawLine(QPointF(c * w, height() * 0.3), QPointF(c * w, height() * 0.7));
}

}  // namespace widgets
