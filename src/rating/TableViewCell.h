#pragma once
// The rating card cell: hosts the layout engine's display view for a
// CellLayout, draws a hairline at its bottom edge in the same drawing pass,
// shows three labelled read-only star rows when made for the public feed,
// and reports a tap on one of the card's photos to its delegate. Link taps
// (the name, "展开全文", topics) change nothing.
//
// The form (public or own) is fixed when the cell is made and kept through
// reuse. The drawing pass reads only values captured on the main thread
// (the size, the layout it was given), never the cell.
//
// Ownership: made and owned by the table; the delegate is held weakly.
// Main thread only.

#include <QPointer>

#include <memory>

#include "rating/CellLayout.h"
#include "rating/TableViewCellDelegate.h"
#include "textlayout/DisplayView.h"
#include "ui/lists/TableViewCell.h"

class KyrStarEvaluationView;

class TableViewCell : public ui::TableViewCell, public textlayout::DisplayViewDelegate {
  Q_OBJECT
 public:
  // In the form the comment flag selects now.
  TableViewCell(Style style, const QString& reuseIdentifier);
  TableViewCell(Style style, const QString& reuseIdentifier, CellLayout::Mode mode);
  ~TableViewCell() override;

  static inline const QString kReuseIdentifier = QStringLiteral("cellIdentifier");

  void setDelegate(TableViewCellDelegate* delegate) { delegate_.reset(delegate); }
  TableViewCellDelegate* delegate() const { return delegate_.get(); }
  void setIndexPath(const ui::IndexPath& indexPath) { indexPath_ = indexPath; }
  ui::IndexPath indexPath() const { return indexPath_; }
  // A different layout is drawn; the same one again changes nothing.
  void setCellLayout(std::shared_ptr<const CellLayout> layout);
  std::shared_ptr<const CellLayout> cellLayout() const { return cellLayout_; }
  CellLayout::Mode mode() const { return mode_; }

  // Present only in cells of the public feed.
  KyrStarEvaluationView* starView1 = nullptr;
  KyrStarEvaluationView* starView2 = nullptr;
  KyrStarEvaluationView* starView3 = nullptr;

  textlayout::DisplayView* asyncDisplayView() const { return asyncDisplayView_; }
  ui::View* line() const { return line_; }

  // DisplayViewDelegate.
  void didClickedImageItem(textlayout::DisplayView* view, const textlayout::ImageItem& item,
                           const QPointF& point) override;
  void didClickedLink(textlayout::DisplayView* view, const QVariant& data) override;
  textlayout::ExtraDrawing extraDrawing(textlayout::DisplayView* view,
                                        const std::shared_ptr<const textlayout::Layout>& layout,
                                        const QSizeF& size) override;

  // The separator's colour and width.
  static QColor separatorColor() { return QColor(210, 210, 210); }
  static constexpr qreal kSeparatorWidth = 0.4;

 protected:
  void layoutSubviews() override;

 private:
  void addStarRows();

  CellLayout::Mode mode_;
  ui::WeakDelegatePtr<TableViewCellDelegate> delegate_;
  ui::IndexPath indexPath_;
  std::shared_ptr<const CellLayout> cellLayout_;
  textlayout::DisplayView* asyncDisplayView_ = nullptr;
  ui::View* line_ = nullptr;
};
