#pragma once
// "我的评价": the customer's own rating of one finished order — a header with
// the three scores as read-only star rows and the rating's text and photos as
// one card (own form: no avatar, name or card star rows); a photo tap opens
// the image browser. Built in code; the opener sets strTitle and order_code
// and pushes it. Loads once, when built; takes only the answer to its own
// request.

#include <QList>
#include <QString>

#include <memory>

#include "net/ServerRequest.h"
#include "rating/CellLayout.h"
#include "rating/TableViewCellDelegate.h"
#include "ui/lists/TableView.h"
#include "ui/navigation/ViewController.h"

class CommentsModel;
class KyrStarEvaluationView;
class ResultCommentModel;
class StatusModel;

class OrderCommentVC : public ui::ViewController,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate,
                       public TableViewCellDelegate {
  Q_OBJECT
 public:
  OrderCommentVC();
  ~OrderCommentVC() override;

  QString strTitle;
  QString order_code;
  QString user_code;
  QList<std::shared_ptr<CommentsModel>> list;
  QList<std::shared_ptr<const CellLayout>> dataSource;
  KyrStarEvaluationView* starView1 = nullptr;
  KyrStarEvaluationView* starView2 = nullptr;
  KyrStarEvaluationView* starView3 = nullptr;

  ui::TableView* tableView();
  static const QString& dateFormatter();
  std::shared_ptr<const CellLayout> layoutWithStatusModel(std::shared_ptr<const StatusModel> status, int index);
  // The card of a rating record, as this screen shows it.
  static std::shared_ptr<StatusModel> statusModelFor(const CommentsModel& record);

  // Table.
  int numberOfRowsInSection(ui::TableView* tableView, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
  qreal heightForRowAtIndexPath(ui::TableView* tableView, const ui::IndexPath& indexPath) override;
  // TableViewCellDelegate.
  void didClickedImageWithCellLayout(TableViewCell* cell, const std::shared_ptr<const CellLayout>& layout,
                                     int index) override;

 protected:
  void viewDidLoad() override;

 private:
  void initView();
  void loadData();
  void queryCommentFinished(const ResultCommentModel& result);
  void buildEntries();

  ui::TableView* tableView_ = nullptr;
  PendingRequest request_;
};
