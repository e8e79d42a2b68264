#pragma once
// "评价晒单": every customer's ratings as cards (public form: avatar, masked
// name, three labelled star rows), ten to a page in the server's order; a page
// of fewer than ten is the last. Pull down reloads from page 1, pull up loads
// the next page; a photo tap opens the image browser. No login needed.
// Built in code; the opener sets strTitle and pushes it.
//
// Names are masked in what is shown only (the records keep what the server
// sent); only the answer to the latest request is taken; a page that failed
// is asked for again by the next pull-up.

#include <QList>
#include <QString>

#include <memory>

#include "net/ServerRequest.h"
#include "rating/CellLayout.h"
#include "rating/TableViewCellDelegate.h"
#include "textlayout/RowLayouts.h"
#include "ui/lists/PagedList.h"
#include "ui/lists/TableView.h"
#include "ui/navigation/ViewController.h"

class CommentsModel;
class ResultArrayModel;
class StatusModel;

namespace ui {
class RefreshFooter;
class RefreshHeader;
}  // namespace ui

class GlobalCommentVC : public ui::ViewController,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate,
                        public TableViewCellDelegate {
  Q_OBJECT
 public:
  GlobalCommentVC();
  ~GlobalCommentVC() override;

  static constexpr int kPageSize = 10;

  QString strTitle;
  // The page asked for; once answered, the last page whose cards are shown.
  int currentPage = 1;
  QList<std::shared_ptr<CommentsModel>> list;
  // The cards, one a record; only those within kHeldRows of the rows last
  // shown are held, the others are built again when they come back.
  textlayout::RowLayouts<CellLayout> dataSource;
  static constexpr qsizetype kHeldRows = 15;

  ui::TableView* tableView();
  ui::RefreshHeader* refreshHeader() const { return header_; }
  ui::RefreshFooter* refreshFooter() const { return footer_; }
  static const QString& dateFormatter();
  std::shared_ptr<const CellLayout> layoutWithStatusModel(std::shared_ptr<const StatusModel> status, int index);

  // The card of a rating record, as this feed shows it.
  static std::shared_ptr<StatusModel> statusModelFor(const CommentsModel& record);
  // The name as shown: "未知" for none; from two characters on, the second
  // character (a whole code point) as "*".
  static QString maskedName(const QString& name);
  // The creation time as shown: without its first and last five characters
  // ("2016-06-03 12:34:56.0" -> "06-03 12:34"); "" when blank; as it is when
  // too short for the cut.
  static QString shownDate(const QString& createTime);

  // Pull-down and pull-up, as the refresh controls start them.
  void headerRefresh();
  void footerRefresh();
  // The answer to the request for page currentPage.
  void queryCommentFinished(const ResultArrayModel& result);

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
  void queryCommentFailed();
  // Drops the cards from `first` on (the ones before keep theirs).
  void buildEntriesFrom(qsizetype first);
  // The card of record `row`, built as its row is about to be shown.
  void buildEntry(qsizetype row);

  ui::TableView* tableView_ = nullptr;
  ui::RefreshHeader* header_ = nullptr;
  ui::RefreshFooter* footer_ = nullptr;
  PendingRequest request_;
  ui::PagedList pages_{kPageSize};
};
