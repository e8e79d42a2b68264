#pragma once
// A row of the common addresses: a place icon, the address (wrapping) and
// the remark. Its layout is the scene's ("cellAddress" of the list); its
// height follows the texts.

#include <QPointer>

#include "ui/lists/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class CellAddress : public ui::TableViewCell {
  Q_OBJECT
 public:
  explicit CellAddress(const QString& reuseIdentifier);

  // Outlets.
  QPointer<ui::ImageView> imgIcon;
  QPointer<ui::Label> lblAddress;
  QPointer<ui::Label> lblRemark;

  QSizeF sizeThatFits(const QSizeF& size) const override;

 protected:
  void layoutSubviews() override;
};
