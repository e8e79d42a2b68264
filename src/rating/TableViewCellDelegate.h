#pragma once
// What a rating card cell tells its screen. Only the photo tap is ever sent;
// the other operations exist for screens that may answer them and default to
// nothing.

#include <QVariant>

#include <memory>

#include "ui/lists/IndexPath.h"
#include "ui/views/WeakDelegate.h"

class TableViewCell;
class CellLayout;

class TableViewCellDelegate : public ui::WeakDelegate {
 public:
  // A tap on photo `index` (of the layout's imagePostionArray).
  virtual void didClickedImageWithCellLayout(TableViewCell* cell, const std::shared_ptr<const CellLayout>& layout,
                                             int index) {}
  virtual void didClickedLinkWithData(TableViewCell* cell, const QVariant& data) {}
  virtual void didClickedCommentWithCellLayout(TableViewCell* cell, const std::shared_ptr<const CellLayout>& layout,
                                               const ui::IndexPath& indexPath) {}
  virtual void didClickedLikeButtonWithIsLike(TableViewCell* cell, bool isLike, const ui::IndexPath& indexPath) {}
  virtual void tableViewCellDidClickedOpenAtIndexPath(const ui::IndexPath& indexPath) {}
  virtual void tableViewCellDidClickedCloseAtIndexPath(const ui::IndexPath& indexPath) {}
};
