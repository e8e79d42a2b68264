/*
 * Implements TableView as a ScrollView whose layout is a vector of Section records. Each record
 * holds a top, header and footer heights, and parallel arrays of row tops, row heights and
 * self-sizing measures. computeLayout rebuilds these from the data source and delegate and sets
 * the content size. rebuildSectionViews, layoutTableViews, layoutVisibleCells and
 * pinSectionHeaders then place, in that order, the section views, the table header and footer, the
 * on-screen cells and the pinned plain headers. A scroll reruns only the last two, through
 * contentOffsetDidChange. Cells come from a pool that tracks visible cells by index path and
 * reusable ones by identifier.
 */
#include "ui/lists/TableView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "ui/views/Label.h"
#include "ui/views/Style.h"

namespace ui {

namespace {
// Heights for automatic section views: a plain title row, a grouped header with a title, a grouped
// footer with a title, and the gap a grouped section gets with no title.
constexpr qreal kPlainTitleHeight = 22;
constexpr qreal kGroupedTitleHeaderHeight = 38;
constexpr qreal kGroupedTitleFooterHeight = 30;
constexpr qreal kGroupedGap = 15;
// Side inset of title text, and its distance from the rows in grouped sections.
constexpr qreal kTitleMargin = 15;
constexpr qreal kTitleGap = 6;
const QColor kGroupedBackground = Colors::groupBackground();
const QColor kPlainHeaderBackground = rgb(247, 247, 247);
const QColor kTitleColor = rgb(109, 109, 114);

// A negative height means automatic: derived from the titles for section views, measured from the
// cell for rows.
bool isAutomatic(qreal h) { return h < 0; }

// The view made for a section title: grouped titles are small grey text at the
// bottom of the header (top of the footer); plain ones a bold line on grey.
class SectionTitleView : public View {
 public:
  SectionTitleView(const QString& title, bool grouped, bool header, QWidget* parent)
      : View(parent), grouped_(grouped), header_(header) {
    label_ = new Label(this);
    QFont f;
    f.setPixelSize(grouped ? 13 : 15);
    f.setBold(!grouped && header);
    label_->setFont(f);
    label_->setTextColor(grouped ? kTitleColor : QColor(Qt::black));
    label_->setText(title);
    label_->setNumberOfLines(grouped ? 0 : 1);
    if (!grouped) setBackgroundColor(kPlainHeaderBackground);
    setUserInteractionEnabled(false);
  }
  Label* label() const { return label_; }

 protected:
  // A grouped label is measured at the available width and capped at the view's height. It sits
  // kTitleGap above the rows for a header and below them for a footer. Example: a 38-tall header
  // with a 16-tall label gives y = 38 − 6 − 16 = 16.
  void layoutSubviews() override {
    const qreal w = std::max<qreal>(0, width() - 2 * kTitleMargin);
    if (!grouped_) {
      label_->setFrame(QRectF(kTitleMargin, 0, w, height()));
      return;
    }
    const qreal h = std::min<qreal>(height(), label_->sizeThatFits(w).height());
    label_->setFrame(QRectF(kTitleMargin, header_ ? height() - kTitleGap - h : kTitleGap, w, h));
  }

 private:
  Label* label_ = nullptr;
  bool grouped_;
  bool header_;
};
}  // namespace

// The default delegate heights return the table's own settings, so a delegate that overrides none
// behaves as if absent.
qreal TableViewDelegate::heightForRowAtIndexPath(TableView* tableView, const IndexPath&) {
  return tableView->rowHeight();
}
qreal TableViewDelegate::heightForHeaderInSection(TableView* tableView, int) {
  return tableView->sectionHeaderHeight();
}
qreal TableViewDelegate::heightForFooterInSection(TableView* tableView, int) {
  return tableView->sectionFooterHeight();
}

qreal TableView::Section::bottom() const {
  // The last row's end, or rowsTop() when there are no rows, plus the footer.
  const qreal rows = rowTops.empty() ? rowsTop() : rowTops.back() + rowHeights.back();
  return rows + footerHeight;
}

TableView::TableView(Style style, QWidget* parent) : ScrollView(parent), style_(style) {
  separatorColor_ = Colors::separator();
  setBackgroundColor(style == Style::Grouped ? kGroupedBackground : QColor(Qt::white));
  setAlwaysBounceVertical(true);
  connect(this, &ScrollView::willBeginDragging, this, [this] {
    // The drag takes the touch from the row it began on.
    for (TableViewCell* cell : cells_.visible()) cell->cancelTouch();
    // Open row actions close when a drag begins.
    hideRowActions();
  });
}

TableView::TableView(const QRectF& frame, Style style, QWidget* parent) : TableView(style, parent) { setFrame(frame); }

TableView::~TableView() = default;

void TableView::setDataSource(TableViewDataSource* dataSource) {
  dataSource_ = dataSource;
  // Clearing loaded_ makes the next layoutSubviews do a full reloadData; the same holds for
  // setDelegate.
  loaded_ = false;
  setNeedsLayout();
}

void TableView::setDelegate(TableViewDelegate* delegate) {
  delegate_ = delegate;
  loaded_ = false;
  setNeedsLayout();
}

TableViewDataSource* TableView::dataSource() const {
  return dataSource_.get();
}

TableViewDelegate* TableView::delegate() const { return delegate_.get(); }

void TableView::setRowHeight(qreal height) {
  rowHeight_ = height;
  // Before the first load there is nothing to lay out yet.
  if (loaded_) setNeedsLayout();
}
void TableView::setSectionHeaderHeight(qreal height) {
  sectionHeaderHeight_ = height;
  if (loaded_) setNeedsLayout();
}
void TableView::setSectionFooterHeight(qreal height) {
  sectionFooterHeight_ = height;
  if (loaded_) setNeedsLayout();
}

void TableView::setSeparatorStyle(SeparatorStyle style) {
  separatorStyle_ = style;
  // Only visible cells are reconfigured; later cells get theirs in layoutVisibleCells. The content
  // view repaints for the background lines.
  for (auto it = cells_.visible().cbegin(); it != cells_.visible().cend(); ++it) configureSeparator(it.value(), it.key());
  contentView()->update();
}

void TableView::setSeparatorColor(const QColor& color) {
  separatorColor_ = color;
  for (auto it = cells_.visible().cbegin(); it != cells_.visible().cend(); ++it) configureSeparator(it.value(), it.key());
  contentView()->update();
}

void TableView::setSeparatorInset(qreal left) {
  separatorInset_ = left;
  for (auto it = cells_.visible().cbegin(); it != cells_.visible().cend(); ++it) configureSeparator(it.value(), it.key());
  contentView()->update();
}

void TableView::setTableHeaderView(QWidget* view) {
  if (tableHeader_ == view) return;
  // The previous view is deleted later. A loaded table reloads so the sections shift by the new
  // view's height.
  if (tableHeader_) tableHeader_->deleteLater();
  tableHeader_ = view;
  if (view) {
    view->setParent(contentView());
    view->show();
  }
  if (loaded_) reloadData();
}

void TableView::setTableFooterView(QWidget* view) {
  if (tableFooter_ == view) return;
  if (tableFooter_) tableFooter_->deleteLater();
  tableFooter_ = view;
  if (view) {
    view->setParent(contentView());
    view->show();
  }
  if (loaded_) reloadData();
  contentView()->update();
}

int TableView::numberOfRowsInSection(int section) const {
  if (section < 0 || section >= numberOfSections()) return 0;
  // Counts laid-out rows, not the data source, so it matches the current layout until the next
  // reload.
  return static_cast<int>(sections_[section].rowTops.size());
}

// Full rebuild. All cells go back to the pool before computeLayout, and no measures are kept, so
// automatic rows are measured afresh.
void TableView::reloadData() {
  loaded_ = true;
  hideRowActions();
  cells_.recycleAll();
  computeLayout(false);
  rebuildSectionViews();
  layoutTableViews();
  layoutVisibleCells();
  pinSectionHeaders();
  contentView()->update();
}

// Each listed row's cell returns to the pool and its kept measure is cleared. computeLayout(true)
// then reuses the measures of all other rows but measures these again.
void TableView::reloadRows(const QList<IndexPath>& indexPaths) {
  if (!loaded_) return reloadData();
  for (const IndexPath& ip : indexPaths) {
    cells_.recycle(ip);
    // Measured again below.
    if (ip.section >= 0 && ip.section < numberOfSections() && ip.row >= 0 &&
        ip.row < static_cast<int>(sections_[ip.section].measured.size()))
      sections_[ip.section].measured[ip.row] = -1;
  }
  computeLayout(true);
  rebuildSectionViews();
  layoutTableViews();
  layoutVisibleCells();
  pinSectionHeaders();
}

// Fast path for rows added at the end of one section. These cases fall back to reloadData: not
// loaded, no data source, a bad section, a width that changed since measuring, a negative count,
// or a data-source count other than old + count. Only the new rows are measured.
void TableView::appendRows(int section, int count) {
  TableViewDataSource* ds = dataSource();
  if (!loaded_ || !ds || section < 0 || section >= numberOfSections() || width() != measuredWidth_)
    return reloadData();
  Section& sec = sections_[section];
  const int first = static_cast<int>(sec.rowTops.size());
  if (count < 0 || ds->numberOfRowsInSection(this, section) != first + count) return reloadData();
  if (count == 0) return;
  hideRowActions();
  const qreal oldBottom = sec.bottom();
  // The next row starts where the last one ends, or at rowsTop() when the section was empty.
  qreal ry = first == 0 ? sec.rowsTop() : sec.rowTops.back() + sec.rowHeights.back();
  for (int r = first; r < first + count; ++r) ry = appendRowTo(sec, {section, r}, nullptr, false, ry);
  // Everything below moves down by what the new rows take.
  const qreal delta = sec.bottom() - oldBottom;
  for (int s = section + 1; s < numberOfSections(); ++s) {
    Section& later = sections_[s];
    later.top += delta;
    for (qreal& top : later.rowTops) top += delta;
  }
  // The row that was last is last no more (its separator may change).
  if (first > 0) {
    if (TableViewCell* cell = cells_.visibleAt({section, first - 1})) configureSeparator(cell, {section, first - 1});
  }
  const qreal footer = tableFooter_ ? tableFooter_->height() : 0;
  setContentSize(QSizeF(width(), rowsBottom() + footer));
  // Moves the section views from this section down; earlier ones are unaffected.
  placeSectionViews(section);
  layoutTableViews();
  layoutVisibleCells();
  pinSectionHeaders();
  contentView()->update();
}

// Appends one row to the section's three arrays and returns where the next row starts.
qreal TableView::appendRowTo(Section& sec, const IndexPath& indexPath, const Section* old, bool keepMeasures,
                             qreal top) {
  qreal measure = -1;
  const qreal h = rowHeightAt(indexPath, old, keepMeasures, &measure);
  sec.rowTops.push_back(top);
  sec.rowHeights.push_back(h);
  sec.measured.push_back(measure);
  return top + h;
}

// A fixed height is returned as given, with measure -1. An automatic one reuses a kept measure
// when allowed; otherwise the cell is measured. Either way the result is written to *measure.
qreal TableView::rowHeightAt(const IndexPath& ip, const Section* old, bool keepMeasures, qreal* measure) {
  TableViewDelegate* dg = delegate();
  const qreal requested = dg ? dg->heightForRowAtIndexPath(this, ip) : rowHeight_;
  *measure = -1;
  if (!isAutomatic(requested)) return requested;
  if (keepMeasures && old && ip.row < static_cast<int>(old->measured.size()) && old->measured[ip.row] >= 0)
    return *measure = old->measured[ip.row];
  return *measure = measureRow(ip, requested);
}

void TableView::computeLayout(bool keepMeasures) {
  TableViewDataSource* ds = dataSource();
  TableViewDelegate* dg = delegate();
  // The old sections are moved aside so their measures can be reused, but only if the width has
  // not changed since measuring.
  const std::vector<Section> old = std::move(sections_);
  sections_.clear();
  keepMeasures = keepMeasures && width() == measuredWidth_;
  measuredWidth_ = width();
  sectionsTop_ = tableHeader_ ? tableHeader_->height() : 0;
  const int count = ds ? std::max(0, ds->numberOfSectionsInTableView(this)) : 0;
  qreal y = sectionsTop_;
  // The loop only runs with a data source (count is 0 otherwise), so ds is used unchecked inside
  // it. An automatic header takes 38 with a title or 15 without in grouped style, and 22 or 0 in
  // plain style; an automatic footer takes 30 (grouped) or 22 (plain) with a title, and 0 without.
  for (int s = 0; s < count; ++s) {
    Section sec;
    sec.top = y;
    qreal hh = dg ? dg->heightForHeaderInSection(this, s) : sectionHeaderHeight_;
    if (isAutomatic(hh)) {
      const bool titled = !ds->titleForHeaderInSection(this, s).isEmpty();
      hh = style_ == Style::Grouped ? (titled ? kGroupedTitleHeaderHeight : kGroupedGap) : (titled ? kPlainTitleHeight : 0);
    }
    sec.headerHeight = hh;
    qreal ry = y + hh;
    const int rows = std::max(0, ds->numberOfRowsInSection(this, s));
    // Kept measures belong to the same rows only while the count is the same.
    const Section* before = s < static_cast<int>(old.size()) && static_cast<int>(old[s].measured.size()) == rows
                                ? &old[s]
                                : nullptr;
    sec.rowTops.reserve(rows);
    sec.rowHeights.reserve(rows);
    sec.measured.reserve(rows);
    for (int r = 0; r < rows; ++r) ry = appendRowTo(sec, {s, r}, before, keepMeasures, ry);
    qreal fh = dg ? dg->heightForFooterInSection(this, s) : sectionFooterHeight_;
    if (isAutomatic(fh)) {
      const bool titled = !ds->titleForFooterInSection(this, s).isEmpty();
      fh = titled ? (style_ == Style::Grouped ? kGroupedTitleFooterHeight : kPlainTitleHeight) : 0;
    }
    sec.footerHeight = fh;
    y = ry + fh;
    sections_.push_back(std::move(sec));
  }
  const qreal footer = tableFooter_ ? tableFooter_->height() : 0;
  // Content height is the last section's bottom plus the table footer view's height.
  setContentSize(QSizeF(width(), y + footer));
}

qreal TableView::measureRow(const IndexPath& ip, qreal requested) {
  if (!isAutomatic(requested)) return requested;
  // Self-sizing: the cell's height for its content at the table's width.
  TableViewCell* cell = makeCell(ip);
  // Sized to the table's width first, so its layout wraps at that width before it reports a
  // fitting height.
  cell->resize(width(), cell->height());
  cell->layoutIfNeeded();
  // Rounded up to a whole point; the result is never negative.
  const qreal h = std::ceil(cell->sizeThatFits(QSizeF(width(), 0)).height());
  // An off-screen cell goes back to the pool for the next dequeue.
  if (!cells_.isVisible(cell)) cells_.enqueue(cell);
  return std::max<qreal>(0, h);
}

// Moves existing section views to their layout rects; no view is created or destroyed here.
void TableView::placeSectionViews(int fromSection) {
  for (int s = std::max(0, fromSection); s < numberOfSections(); ++s) {
    if (QWidget* v = headerViews_.value(s)) v->setGeometry(pixelRect(rectForHeaderInSection(s)));
    if (QWidget* v = footerViews_.value(s)) v->setGeometry(pixelRect(rectForFooterInSection(s)));
  }
}

// With no sections, the rows end where the sections would begin, right below the table header.
qreal TableView::rowsBottom() const { return sections_.empty() ? sectionsTop_ : sections_.back().bottom(); }

// Builds the maps again. A delegate view wins over a title view, and a section with zero header
// (or footer) height gets no view. Old views that the delegate hands back are kept; every other
// old view is deleted later.
void TableView::rebuildSectionViews() {
  const QList<QPointer<QWidget>> old = headerViews_.values() + footerViews_.values();
  headerViews_.clear();
  footerViews_.clear();
  TableViewDataSource* ds = dataSource();
  TableViewDelegate* dg = delegate();
  auto titleView = [this](const QString& title, bool header) {
    return new SectionTitleView(title, style_ == Style::Grouped, header, contentView());
  };
  auto place = [this](QWidget* v, const QRectF& r, bool) {
    v->setParent(contentView());
    v->setGeometry(pixelRect(r));
    v->show();
  };
  for (int s = 0; s < numberOfSections(); ++s) {
    const Section& sec = sections_[s];
    if (sec.headerHeight > 0 && ds) {
      QWidget* v = dg ? dg->viewForHeaderInSection(this, s) : nullptr;
      const QString title = ds->titleForHeaderInSection(this, s);
      if (v) place(v, rectForHeaderInSection(s), false);
      else if (!title.isEmpty()) place(v = titleView(title, true), rectForHeaderInSection(s), style_ == Style::Grouped);
      if (v) headerViews_.insert(s, v);
    }
    if (sec.footerHeight > 0 && ds) {
      QWidget* v = dg ? dg->viewForFooterInSection(this, s) : nullptr;
      const QString title = ds->titleForFooterInSection(this, s);
      if (v) place(v, rectForFooterInSection(s), false);
      else if (!title.isEmpty()) place(v = titleView(title, false), rectForFooterInSection(s), style_ == Style::Grouped);
      if (v) footerViews_.insert(s, v);
    }
  }
  const QList<QPointer<QWidget>> kept = headerViews_.values() + footerViews_.values();
  for (const QPointer<QWidget>& v : old) {
    if (v && !kept.contains(v)) v->deleteLater();
  }
}

void TableView::layoutTableViews() {
  // The table header sits at the content's top and the footer right after the last section.
  if (tableHeader_) tableHeader_->setGeometry(0, 0, width(), tableHeader_->height());
  if (tableFooter_) tableFooter_->setGeometry(0, static_cast<int>(std::lround(rowsBottom())), width(), tableFooter_->height());
}

QRectF TableView::rectForRow(const IndexPath& ip) const {
  if (ip.section < 0 || ip.section >= numberOfSections()) return {};
  const Section& sec = sections_[ip.section];
  if (ip.row < 0 || ip.row >= static_cast<int>(sec.rowTops.size())) return {};
  return QRectF(0, sec.rowTops[ip.row], width(), sec.rowHeights[ip.row]);
}

QRectF TableView::rectForHeaderInSection(int s) const {
  if (s < 0 || s >= numberOfSections()) return {};
  return QRectF(0, sections_[s].top, width(), sections_[s].headerHeight);
}

QRectF TableView::rectForFooterInSection(int s) const {
  if (s < 0 || s >= numberOfSections()) return {};
  const Section& sec = sections_[s];
  return QRectF(0, sec.bottom() - sec.footerHeight, width(), sec.footerHeight);
}

QRectF TableView::rectForSection(int s) const {
  if (s < 0 || s >= numberOfSections()) return {};
  return QRectF(0, sections_[s].top, width(), sections_[s].bottom() - sections_[s].top);
}

// Sections are scanned in order. Within a section's rows, a binary search finds the last row
// starting at or above p. Headers, footers and gaps give no index path. Example: row tops 100,
// 144, 188 and y 150: upper_bound lands on 188, so the row is 1.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(const QPointF& p) const {
  for (int s = 0; s < numberOfSections(); ++s) {
    const Section& sec = sections_[s];
    if (p.y() < sec.rowsTop() || p.y() >= sec.bottom() - sec.footerHeight) continue;
    auto it = std::upper_bound(sec.rowTops.begin(), sec.rowTops.end(), p.y());
    if (it == sec.rowTops.begin()) return std::nullopt;
    return IndexPath{s, static_cast<int>(it - sec.rowTops.begin()) - 1};
  }
  return std::nullopt;
}

TableViewCell* TableView::cellForRowAtIndexPath(const IndexPath& ip) const { return cells_.visibleAt(ip); }

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
  return cells_.indexPathFor(cell);
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const {
  return cells_.visibleIndexPaths();
}

QList<TableViewCell*> TableView::visibleCells() const {
  QList<TableViewCell*> out;
  for (const IndexPath& ip : indexPathsForVisibleRows()) out.append(cells_.visibleAt(ip));
  return out;
}

void TableView::registerCellClass(const QString& identifier, CellFactory factory) {
  cells_.registerFactory(identifier, std::move(factory));
}

TableViewCell* TableView::dequeueReusableCell(const QString& identifier) {
  // A pooled cell is returned as it is. A new cell from the registered factory starts hidden,
  // inside the content view.
  if (TableViewCell* cell = cells_.dequeue(identifier)) return cell;
  TableViewCell* cell = cells_.make(identifier);
  if (cell) {
    cell->keepAccessoryOnReuse();
    cell->hide();
    cell->setParent(contentView());
  }
  return cell;
}

// Never returns null: with no factory for the identifier it logs and makes a default-style cell.
TableViewCell* TableView::dequeueReusableCell(const QString& identifier, const IndexPath&) {
  if (TableViewCell* cell = dequeueReusableCell(identifier)) return cell;
  base::log(QStringLiteral("TableView: no cell registered for identifier \"%1\"").arg(identifier));
  auto* cell = new TableViewCell(TableViewCell::Style::Default, identifier, contentView());
  cell->hide();
  return cell;
}

int TableView::pooledCellCount() const {
  return cells_.pooledCount();
}

// With no data source or a null cell, an empty default cell is used. Either way, the cell ends up
// a child of the content view.
TableViewCell* TableView::makeCell(const IndexPath& ip) {
  TableViewDataSource* ds = dataSource();
  TableViewCell* cell = ds ? ds->cellForRowAtIndexPath(this, ip) : nullptr;
  if (!cell) cell = new TableViewCell(TableViewCell::Style::Default, {}, contentView());
  if (cell->parentWidget() != contentView()) cell->setParent(contentView());
  return cell;
}

void TableView::configureSeparator(TableViewCell* cell, const IndexPath& ip) {
  if (separatorStyle_ == SeparatorStyle::None) {
    cell->setSeparator(false, 0, separatorColor_);
    return;
  }
  const bool lastInSection = ip.row == numberOfRowsInSection(ip.section) - 1;
  // In grouped tables the last row's separator spans the full width; every other row uses
  // separatorInset_.
  const qreal inset = style_ == Style::Grouped && lastInSection ? 0 : separatorInset_;
  cell->setSeparator(true, inset, separatorColor_);
}

void TableView::placeRowView(TableViewCell* cell, const IndexPath& ip) {
  const QRect r = pixelRect(rectForRow(ip));
  // setGeometry is skipped when the rect is unchanged.
  if (cell->geometry() != r) cell->setGeometry(r);
}

// Finds the rows overlapping [offset, offset + height), recycles every other cell, then gives each
// new row a cell. inLayout_ blocks re-entry from calls made during the pass. A zero-height row is
// wanted only if it starts inside the view. Example: offset 100, height 500, 44-point rows from 0:
// upper_bound finds the row at 132, so the scan starts at row 2 (88–132) and stops before the row
// at 616.
void TableView::layoutVisibleCells() {
  if (inLayout_ || !loaded_) return;
  inLayout_ = true;
  const qreal y0 = contentOffset().y();
  const qreal y1 = y0 + height();
  QList<IndexPath> wanted;
  for (int s = 0; s < numberOfSections(); ++s) {
    const Section& sec = sections_[s];
    if (sec.rowTops.empty() || sec.rowsTop() >= y1 || sec.bottom() - sec.footerHeight <= y0) continue;
    auto it = std::upper_bound(sec.rowTops.begin(), sec.rowTops.end(), y0);
    int r = it == sec.rowTops.begin() ? 0 : static_cast<int>(it - sec.rowTops.begin()) - 1;
    for (; r < static_cast<int>(sec.rowTops.size()) && sec.rowTops[r] < y1; ++r) {
      if (sec.rowHeights[r] <= 0 && sec.rowTops[r] < y0) continue;
      if (sec.rowTops[r] + sec.rowHeights[r] > y0 || sec.rowHeights[r] == 0) wanted.append({s, r});
    }
  }
  // Rows that left the screen give their cells back first, so new rows reuse them.
  cells_.recycleAllExcept(wanted);
  TableViewDelegate* dg = delegate();
  for (const IndexPath& ip : wanted) {
    TableViewCell* cell = cells_.visibleAt(ip);
    if (cell) {
      placeRowView(cell, ip);
      continue;
    }
    // A new cell gets geometry, separator and selection before it is shown; the delegate hears
    // about it last.
    cell = makeCell(ip);
    cells_.show(ip, cell);
    placeRowView(cell, ip);
    configureSeparator(cell, ip);
    cell->setSelected(selected_ == ip, false);
    cell->layoutIfNeeded();
    cell->show();
    if (dg) dg->willDisplayCell(this, cell, ip);
  }
  inLayout_ = false;
}

void TableView::contentOffsetDidChange() {
  // An offset change only reruns visible-cell layout and header pinning; section geometry stays as
  // computed.
  layoutVisibleCells();
  pinSectionHeaders();
}

void TableView::pinSectionHeaders() {
  if (style_ != Style::Plain) return;
  // Plain tables keep the current section's header at the top while its rows scroll under it.
  const qreal top = contentOffset().y() + contentInset().top();
  for (auto it = headerViews_.cbegin(); it != headerViews_.cend(); ++it) {
    const Section& sec = sections_[it.key()];
    const qreal limit = sec.bottom() - sec.footerHeight - sec.headerHeight;
    // A header follows top but never rises above its section's top and never goes below the point
    // where it meets the section's footer. Example: section top 0, rows ending at 500, header 22:
    // at top 300 the header sits at 300; at top 600 it stops at 478.
    const qreal y = std::max(sec.top, std::min(top, limit));
    QWidget* v = it.value();
    if (!v) continue;
    if (v->y() != static_cast<int>(std::lround(y))) v->move(0, static_cast<int>(std::lround(y)));
    // Raised so rows scrolling under it stay beneath.
    v->raise();
  }
}

void TableView::layoutSubviews() {
  ScrollView::layoutSubviews();
  // Before the first load, a data source triggers a full reload. After that, every layout pass
  // recomputes the sections, keeping measures unless the width changed, and widens the visible
  // cells before placing them.
  if (!loaded_) {
    if (dataSource()) reloadData();
    return;
  }
  computeLayout(true);
  rebuildSectionViews();
  layoutTableViews();
  for (auto it = cells_.visible().cbegin(); it != cells_.visible().cend(); ++it) it.value()->resize(width(), it.value()->height());
  layoutVisibleCells();
  pinSectionHeaders();
}

// Only visible cells change here; a cell shown later takes the selection in layoutVisibleCells.
void TableView::selectRow(const IndexPath& ip, bool animated, ScrollPosition position) {
  if (selected_ && *selected_ != ip) {
    if (TableViewCell* old = cells_.visibleAt(*selected_)) old->setSelected(false, false);
  }
  selected_ = ip;
  if (TableViewCell* cell = cells_.visibleAt(ip)) cell->setSelected(true, false);
  if (position != ScrollPosition::None) scrollToRow(ip, position, animated);
}

void TableView::deselectRow(const IndexPath& ip, bool animated) {
  if (selected_ == ip) selected_.reset();
  if (TableViewCell* cell = cells_.visibleAt(ip)) cell->setSelected(false, animated);
}

// Top and Bottom align the row to the edges inside the insets, and Middle centers it. None scrolls
// the least amount, or not at all. The result is clamped into the resting range. Example: view
// 600, row 1000–1044, Middle: 1022 − 300 = 722.
void TableView::scrollToRow(const IndexPath& ip, ScrollPosition position, bool animated) {
  const QRectF r = rectForRow(ip);
  if (r.isNull()) return;
  QPointF o = contentOffset();
  switch (position) {
    case ScrollPosition::Top: o.setY(r.top() - contentInset().top()); break;
    case ScrollPosition::Middle: o.setY(r.center().y() - height() / 2.0); break;
    case ScrollPosition::Bottom: o.setY(r.bottom() - height() + contentInset().bottom()); break;
    case ScrollPosition::None:
      if (r.top() < o.y()) o.setY(r.top());
      else if (r.bottom() > o.y() + height()) o.setY(r.bottom() - height());
      break;
  }
  o.setY(std::clamp(o.y(), minContentOffset().y(), maxContentOffset().y()));
  setContentOffset(o, animated);
}

void TableView::tapRow(const IndexPath& ip) {
  // Ignored when selection is off or the index path names no row.
  if (!allowsSelection_ || rectForRow(ip).isNull()) return;
  selectRow(ip, false);
  if (TableViewDelegate* dg = delegate()) dg->didSelectRowAtIndexPath(this, ip);
}

void TableView::cellWasTapped(TableViewCell* cell) {
  if (auto ip = indexPathForCell(cell)) tapRow(*ip);
}

QList<TableViewRowAction> TableView::rowActionsForCell(TableViewCell* cell) {
  auto ip = indexPathForCell(cell);
  TableViewDelegate* dg = delegate();
  if (!ip || !dg) return {};
  return dg->editActionsForRowAtIndexPath(this, *ip);
}

void TableView::cellDidShowActions(TableViewCell* cell) {
  // Keeps actions open on one row only.
  for (TableViewCell* other : cells_.visible()) {
    if (other != cell && other->actionsShown()) other->hideActions(true);
  }
}

bool TableView::showActionsForRow(const IndexPath& ip) {
  TableViewCell* cell = cells_.visibleAt(ip);
  if (!cell) return false;
  const auto actions = rowActionsForCell(cell);
  if (actions.isEmpty()) return false;
  cell->showActions(actions, true);
  cellDidShowActions(cell);
  return true;
}

bool TableView::triggerAction(const IndexPath& ip, int index) {
  TableViewCell* cell = cells_.visibleAt(ip);
  if (!cell) return false;
  // Uses the actions already shown, if any, and otherwise asks the delegate. The actions close
  // before the handler runs.
  QList<TableViewRowAction> actions = cell->actionsShown() ? cell->shownActions() : rowActionsForCell(cell);
  if (index < 0 || index >= actions.size()) return false;
  const TableViewRowAction action = actions[index];
  cell->hideActions(true);
  if (action.handler()) action.handler()(action, ip);
  return true;
}

void TableView::hideRowActions() {
  for (TableViewCell* cell : cells_.visible()) {
    if (cell->actionsShown()) cell->hideActions(true);
  }
}

// Grouped style draws a line above the first row of each section that has rows and a header. Plain
// style draws lines one step apart below the last row, through the dirty rect. The step is the row
// height, or 44 when that is automatic or zero.
void TableView::drawContentBackground(QPainter& p, const QRectF& dirty) {
  if (separatorStyle_ == SeparatorStyle::None) return;
  p.setPen(QPen(separatorColor_, 0.5));
  if (style_ == Style::Grouped) {
    // The line above each section's first row.
    for (const Section& sec : sections_) {
      if (!sec.rowTops.empty() && sec.headerHeight > 0) p.drawLine(QPointF(0, sec.rowsTop() - 0.25), QPointF(width(), sec.rowsTop() - 0.25));
    }
    return;
  }
  // Plain tables rule the empty space below the last row, unless a footer view ends the table.
  if (tableFooter_) return;
  const qreal step = rowHeight_ > 0 ? rowHeight_ : 44;
  // Example: rows end at 300, step 44: lines at 344, 388 and so on until past the dirty bottom;
  // lines above the dirty top are skipped.
  for (qreal y = rowsBottom() + step; y < dirty.bottom() + step; y += step) {
    if (y < dirty.top()) continue;
    p.drawLine(QPointF(separatorInset_, y - 0.25), QPointF(width(), y - 0.25));
  }
}

}  // namespace ui
