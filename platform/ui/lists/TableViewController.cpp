/*
 * Answers the table's data source and delegate calls from static rows kept per section, and builds
 * the root view that holds the table. loadView makes the table, sets this controller as its data
 * source and delegate, and wraps it in a host view that stretches it to its own bounds. Cells
 * added once the table exists go under the table's content view at once, and the table reloads.
 */
#include "ui/lists/TableViewController.h"

#include "ui/views/Colors.h"
#include "ui/views/Metrics.h"

namespace ui {

namespace {

// The root view keeps its one table as large as itself.
class TableHostView : public View {
 public:
  explicit TableHostView(TableView* table) : table_(table) { addSubview(table); }

 protected:
  // Runs on each layout of the root view, so any resize of the screen resizes the table with it.
  void layoutSubviews() override { table_->setFrame(bounds()); }

 private:
  TableView* table_;
};

}  // namespace

TableViewController::TableViewController(TableView::Style style, QObject* parent)
    : ViewController(parent), style_(style) {}

TableViewController::~TableViewController() = default;

View* TableViewController::loadView() {
  table_ = new TableView(style_);
  if (style_ == TableView::Style::Grouped) table_->setBackgroundColor(Colors::groupBackground());
  table_->setDataSource(this);
  table_->setDelegate(this);
  auto* host = new TableHostView(table_);
  host->setBackgroundColor(style_ == TableView::Style::Grouped ? Colors::groupBackground() : QColor(Qt::white));
  // Starts at full screen size, before any layout by a parent.
  host->setFrame(QRectF(QPointF(0, 0), QSizeF(metrics::kScreenWidth, metrics::kScreenHeight)));
  return host;
}

TableView* TableViewController::tableView() {
  // Loads the view on first use, which runs loadView and sets table_; before that, table_ is null.
  view();
  return table_;
}

void TableViewController::addStaticCell(int section, TableViewCell* cell, qreal height) {
  if (section < 0) return;
  // Example: adding to section 2 of an empty list resizes it to 3, leaving sections 0 and 1 with
  // no rows.
  if (static_cast<int>(sections_.size()) <= section) sections_.resize(section + 1);
  sections_[section].push_back(Row{cell, height});
  if (table_) {
    cell->setParent(table_->contentView());
    cell->hide();
    table_->reloadData();
  }
}

TableViewCell* TableViewController::staticCell(const IndexPath& ip) const {
  if (ip.section < 0 || ip.section >= static_cast<int>(sections_.size())) return nullptr;
  const auto& rows = sections_[ip.section];
  if (ip.row < 0 || ip.row >= static_cast<int>(rows.size())) return nullptr;
  return rows[ip.row].cell;
}

int TableViewController::numberOfSectionsInTableView(TableView*) { return static_cast<int>(sections_.size()); }

int TableViewController::numberOfRowsInSection(TableView*, int section) {
  if (section < 0 || section >= static_cast<int>(sections_.size())) return 0;
  return static_cast<int>(sections_[section].size());
}

TableViewCell* TableViewController::cellForRowAtIndexPath(TableView*, const IndexPath& ip) { return staticCell(ip); }

qreal TableViewController::heightForRowAtIndexPath(TableView* tableView, const IndexPath& ip) {
  // An index path with no static cell gets the table's default row height.
  if (staticCell(ip)) return sections_[ip.section][ip.row].height;
  return tableView->rowHeight();
}

}  // namespace ui
