/*
 * Runs the public ratings feed. viewDidLoad builds the table and refresh controls, then asks for
 * page 1. Each answer goes through pages_, which merges it into list and calls back with the first
 * replaced row. Cards live in dataSource, which is dropped from that row and refilled one row at a
 * time by buildEntry as pages_ reveals rows. A card let go far from the view is rebuilt from list
 * through the constructor's builder.
 */
#include "feed/GlobalCommentVC.h"

#include <algorithm>

#include "views/KyrStarEvaluationView.h"
#include "common/MyUtil.h"
#include "util/NSStringQel.h"
#include "model/CommentsModel.h"
#include "model/ResultArrayModel.h"
#include "net/CommentDAL.h"
#include "rating/RatingCards.h"
#include "rating/StatusModel.h"
#include "rating/TableViewCell.h"
#include "ui/lists/RefreshFooter.h"
#include "ui/lists/RefreshHeader.h"
#include "ui/views/Metrics.h"

using namespace Qt::Literals::StringLiterals;

// The builder remakes a let-go card from list[row], and the height function reads each card's
// cellHeight, so row heights come from the built layouts.
GlobalCommentVC::GlobalCommentVC()
    : dataSource(
          kHeldRows,
          [this](qsizetype row) { return layoutWithStatusModel(statusModelFor(*list[row]), static_cast<int>(row)); },
          [](const CellLayout& card) { return card.cellHeight; }) {}
GlobalCommentVC::~GlobalCommentVC() = default;

const QString& GlobalCommentVC::dateFormatter() { return RatingCards::dateFormatter(); }

void GlobalCommentVC::viewDidLoad() {
  ViewController::viewDidLoad();
  initView();
  currentPage = 1;
  loadData();
}

ui::TableView* GlobalCommentVC::tableView() {
  // Built once, on first use, sized to the screen below the top bars.
  if (!tableView_) {
    tableView_ = new ui::TableView(ui::TableView::Style::Plain, view());
    tableView_->setFrame(QRectF(0, 0, ui::metrics::kScreenWidth,
                                ui::metrics::kScreenHeight - ui::metrics::kTopBarsHeight));
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    tableView_->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    tableView_->setDecelerationRate(1.0);
  }
  return tableView_;
}

void GlobalCommentVC::initView() {
  setTitle(strTitle);
  view()->setBackgroundColor(Qt::white);
  view()->addSubview(tableView());
  MyUtil::setExtraCellLineHidden(tableView());
  header_ = MyUtil::makeRefreshHeader(this, [this] { headerRefresh(); });
  tableView()->setRefreshHeader(header_);
  footer_ = MyUtil::makeRefreshFooter(this, [this] { footerRefresh(); });
  tableView()->setRefreshFooter(footer_);
  // A page's card layouts are measured a few per pass of the event loop,
  // those on screen first, each just before its row is shown.
  pages_.setGradual([this](qsizetype row) { buildEntry(row); });
  pages_.setTableView(tableView());
}

void GlobalCommentVC::headerRefresh() {
  // With false, pages_ gives the page a pull-down reloads from; the pull-up passes true.
  currentPage = pages_.pageToLoad(false);
  loadData();
}

void GlobalCommentVC::footerRefresh() {
  currentPage = pages_.pageToLoad(true);
  loadData();
}

void GlobalCommentVC::loadData() {
  const int page = currentPage;
  // The page is copied before sending. The request is held in request_, so a newer request
  // replaces it, and a loading overlay is shown on the view.
  ServerRequest(this, CommentDAL::kQueryComment(QString::number(page)))
      .overlay(view(), u"数据加载中，请稍候"_s)
      .replacing(request_)
      .onFinished([this](const ResultArrayModel& result) { queryCommentFinished(result); })
      .onFailed([this] { queryCommentFailed(); })
      .send();
}

void GlobalCommentVC::queryCommentFinished(const ResultArrayModel& result) {
  // A non-zero return_code means the page was accepted. Zero shows the server's return_info as a
  // toast, and pages_ is still told, with accepted false.
  const bool accepted = result.return_code != 0;
  if (!accepted) MyUtil::showHud(view(), result.return_info);
  pages_.pageArrived(currentPage, list, result.dataAs<CommentsModel>(), accepted,
                     [this](qsizetype first) { buildEntriesFrom(first); });
  // currentPage follows the last loaded page but never drops below 1: a loadedPage() of 0 gives 1.
  currentPage = std::max(1, pages_.loadedPage());
}

void GlobalCommentVC::queryCommentFailed() {
  pages_.pageFailed();
  // The page that failed is asked for again by the next pull-up.
  currentPage = std::max(1, pages_.loadedPage());
}

QString GlobalCommentVC::maskedName(const QString& name) {
  if (name.isEmpty()) return u"未知"_s;
  // Works on code points, so a character outside the BMP counts once: "ABC" becomes "A*C", and a
  // one-character name stays as it is.
  const QList<uint> points = name.toUcs4();
  if (points.size() < 2) return name;
  QList<uint> masked = points;
  masked[1] = u'*';
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(masked.constData()), masked.size());
}

QString GlobalCommentVC::shownDate(const QString& createTime) {
  if (NSStringQel::isNullOrEmpty(createTime)) return u""_s;
  // Ten characters or fewer are not cut. Otherwise mid(5, size − 10) drops the first and last
  // five: a size of 21 gives mid(5, 11).
  if (createTime.size() <= 10) return createTime;
  return createTime.mid(5, createTime.size() - 10);
}

std::shared_ptr<StatusModel> GlobalCommentVC::statusModelFor(const CommentsModel& record) {
  auto status = std::make_shared<StatusModel>();
  status->type = u"image"_s;
  status->name = maskedName(record.person_name);
  const QUrl avatar(record.cover);
  // The avatar is set only for a valid URL with a scheme; otherwise it keeps StatusModel's
  // default.
  if (avatar.isValid() && !avatar.scheme().isEmpty()) status->avatar = avatar;
  status->content = record.notes;
  status->date = shownDate(record.create_time);
  status->imgs = RatingCards::imageUrls(record);
  status->statusID = 8;
  status->isLike = false;
  status->global_service = record.global_service;
  status->oils_service = record.oils_service;
  status->send_service = record.send_service;
  return status;
}

void GlobalCommentVC::buildEntriesFrom(qsizetype first) {
  // The cards of replaced records go; the new ones are built as their rows are shown.
  dataSource.truncate(first);
}

void GlobalCommentVC::buildEntry(qsizetype row) {
  // Drops any card at row or after, then appends the card for row when that record exists; past
  // the end of list the cards stop at row.
  dataSource.truncate(row);
  if (row < list.size()) dataSource.append(layoutWithStatusModel(statusModelFor(*list[row]), static_cast<int>(row)));
}

std::shared_ptr<const CellLayout> GlobalCommentVC::layoutWithStatusModel(std::shared_ptr<const StatusModel> status,
                                                                         int index) {
  // This screen's cards are always in the public form, whatever the flag says later.
  return CellLayout::initWithStatusModel(std::move(status), index, dateFormatter(), CellLayout::Mode::Public);
}

// Rows follow the cards built so far, not list, so rows appear as buildEntry adds them.
int GlobalCommentVC::numberOfRowsInSection(ui::TableView*, int) { return static_cast<int>(dataSource.size()); }

qreal GlobalCommentVC::heightForRowAtIndexPath(ui::TableView*, const ui::IndexPath& indexPath) {
  return dataSource.height(indexPath.row);
}

ui::TableViewCell* GlobalCommentVC::cellForRowAtIndexPath(ui::TableView* table, const ui::IndexPath& indexPath) {
  // Cells are reused by kReuseIdentifier; a new one is made in the public form to match this
  // feed's cards.
  auto* cell = qobject_cast<TableViewCell*>(table->dequeueReusableCell(TableViewCell::kReuseIdentifier));
  if (!cell)
    cell = new TableViewCell(ui::TableViewCell::Style::Default, TableViewCell::kReuseIdentifier,
                             CellLayout::Mode::Public);
  cell->setDelegate(this);
  cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
  cell->setIndexPath(indexPath);
  // The cards far from this row are let go; a card let go earlier comes back new.
  dataSource.focus(indexPath.row);
  // value() may rebuild the card through the constructor's builder. The layout can still be null,
  // so the stars are set only when it and its status model exist.
  const std::shared_ptr<const CellLayout> layout = dataSource.value(indexPath.row);
  cell->setCellLayout(layout);
  if (layout && layout->statusModel && cell->starView1) {
    cell->starView1->setActualScore(layout->statusModel->global_service);
    cell->starView2->setActualScore(layout->statusModel->oils_service);
    cell->starView3->setActualScore(layout->statusModel->send_service);
  }
  return cell;
}

void GlobalCommentVC::didClickedImageWithCellLayout(TableViewCell* cell, const std::shared_ptr<const CellLayout>& layout,
                                                    int index) {
  // A null layout is ignored.
  if (layout) RatingCards::showPhotos(this, cell, *layout, index);
}
