/*
 * Shows the customer's own rating of one order. The header has three star rows for delivery, fuel
 * quality and overall, and below it the card with the text and photos. loadData asks the server
 * for the order's rating. queryCommentFinished keeps the returned record, sets the stars from its
 * scores and calls buildEntries. buildEntries turns each record into a StatusModel and then into
 * an own-form CellLayout, which the table rows read. The table is made on first use by
 * tableView().
 */
#include "rating/OrderCommentVC.h"

#include "account/Session.h"
#include "views/KyrStarEvaluationView.h"
#include "common/MyUtil.h"
#include "model/CommentsModel.h"
#include "model/ResultCommentModel.h"
#include "net/CommentDAL.h"
#include "rating/RatingCards.h"
#include "rating/StatusModel.h"
#include "rating/TableViewCell.h"
#include "ui/views/Font.h"
#include "ui/views/Label.h"
#include "ui/views/Metrics.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Room for three rows 35 points apart from y 15; the last label ends at 106, and the hairline sits
// at 119.5.
constexpr qreal kHeaderHeight = 120;

}  // namespace

OrderCommentVC::OrderCommentVC() = default;
OrderCommentVC::~OrderCommentVC() = default;

const QString& OrderCommentVC::dateFormatter() { return RatingCards::dateFormatter(); }

void OrderCommentVC::viewDidLoad() {
  ViewController::viewDidLoad();
  initView();
  loadData();
}

ui::TableView* OrderCommentVC::tableView() {
  // The table is made once; every later call returns the same one, sized to the screen below the
  // top bars.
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

void OrderCommentVC::initView() {
  setTitle(strTitle);
  view()->setBackgroundColor(Qt::white);
  view()->addSubview(tableView());

  auto* header = new ui::View(QRectF(0, 0, ui::metrics::kScreenWidth, kHeaderHeight), nullptr);
  header->setBackgroundColor(Qt::white);
  const char* titles[] = {"配送服务", "油品质量", "总体评价"};
  KyrStarEvaluationView** stars[] = {&starView1, &starView2, &starView3};
  for (int i = 0; i < 3; ++i) {
    // Row i is placed at y 15 + 35i, so the labels sit at 15, 50 and 85.
    auto* label = new ui::Label(QString::fromUtf8(titles[i]), QRectF(20, 15 + 35 * i, 78, 21), header);
    label->setFont(ui::Font::system(ui::type::kCallout));
    label->setTextColor(ui::rgb(64, 64, 64));
    auto* row = new KyrStarEvaluationView(QRectF(105, 12 + 35 * i, 160, 25), 5, false, header);
    // The rows show 5 until the answer sets the stored scores.
    row->setActualScore(5);
    row->setFullScore(5);
    *stars[i] = row;
  }
  // A hairline between the scores and the card.
  auto* rule = new ui::View(QRectF(0, kHeaderHeight - 0.5, ui::metrics::kScreenWidth, 0.5), header);
  rule->setBackgroundColor(TableViewCell::separatorColor());
  tableView()->setTableHeaderView(header);
}

void OrderCommentVC::loadData() {
  // The user code is read from the session on each load.
  user_code = Session::userInfoValue(u"user_code"_s);
  // The new request takes the place of any earlier one kept in request_.
  ServerRequest(this, CommentDAL::kQueryOrderComment({.order_code = order_code, .user_code = user_code}))
      .overlay(view(), u"数据加载中，请稍候"_s)
      .replacing(request_)
      .onFinished([this](const ResultCommentModel& result) { queryCommentFinished(result); })
      .send();
}

void OrderCommentVC::queryCommentFinished(const ResultCommentModel& result) {
  list.clear();
  // A return code of 0 shows the server's message and builds no card.
  if (result.return_code == 0) {
    MyUtil::showHud(view(), result.return_info);
    return;
  }
  // The answer holds at most one record; when there is none the stars keep their 5s and the table
  // gets no rows.
  if (result.return_data) {
    list.append(result.return_data);
    starView1->setActualScore(result.return_data->send_service);
    starView2->setActualScore(result.return_data->oils_service);
    starView3->setActualScore(result.return_data->global_service);
  }
  buildEntries();
}

std::shared_ptr<StatusModel> OrderCommentVC::statusModelFor(const CommentsModel& record) {
  auto status = std::make_shared<StatusModel>();
  // The type "image" makes the layout place the record's photos.
  status->type = u"image"_s;
  status->content = record.notes;
  status->date = QString(u""_s);
  status->imgs = RatingCards::imageUrls(record);
  status->statusID = 8;
  status->isLike = false;
  return status;
}

void OrderCommentVC::buildEntries() {
  dataSource.clear();
  // The index passed is the row, so dataSource[i] is the layout of list[i].
  for (int i = 0; i < list.size(); ++i) dataSource.append(layoutWithStatusModel(statusModelFor(*list[i]), i));
  tableView()->reloadData();
}

std::shared_ptr<const CellLayout> OrderCommentVC::layoutWithStatusModel(std::shared_ptr<const StatusModel> status,
                                                                        int index) {
  // This screen's cards are always in the own form, whatever the flag says later.
  return CellLayout::initWithStatusModel(std::move(status), index, dateFormatter(), CellLayout::Mode::Own);
}

int OrderCommentVC::numberOfRowsInSection(ui::TableView*, int) { return static_cast<int>(dataSource.size()); }

qreal OrderCommentVC::heightForRowAtIndexPath(ui::TableView*, const ui::IndexPath& indexPath) {
  // value() gives null for a row outside dataSource, and that row gets a height of 0.
  return dataSource.value(indexPath.row) ? dataSource[indexPath.row]->cellHeight : 0;
}

ui::TableViewCell* OrderCommentVC::cellForRowAtIndexPath(ui::TableView* table, const ui::IndexPath& indexPath) {
  auto* cell = qobject_cast<TableViewCell*>(table->dequeueReusableCell(TableViewCell::kReuseIdentifier));
  if (!cell)
    cell = new TableViewCell(ui::TableViewCell::Style::Default, TableViewCell::kReuseIdentifier, CellLayout::Mode::Own);
  cell->setDelegate(this);
  cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
  cell->setIndexPath(indexPath);
  cell->setCellLayout(dataSource.value(indexPath.row));
  return cell;
}

void OrderCommentVC::didClickedImageWithCellLayout(TableViewCell* cell, const std::shared_ptr<const CellLayout>& layout,
                                                   int index) {
  // The tapped photo's index goes with the layout, so the photo viewer opens on that photo.
  if (layout) RatingCards::showPhotos(this, cell, *layout, index);
}
