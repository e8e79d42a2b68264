#pragma once
// A row of the goods page: a title and a detail text under it. Prototype
// "goodsInfoCell", laid out by the mall's scene.

#include <QPointer>

#include "ui/lists/TableViewCell.h"

namespace ui {
class Label;
}

class GoodsInfoCell : public ui::TableViewCell {
  Q_OBJECT
 public:
  static inline const QString kIdentifier = QStringLiteral("goodsInfoCell");

  GoodsInfoCell();
  ~GoodsInfoCell() override;

  // Outlets.
  QPointer<ui::Label> lblTitle;
  QPointer<ui::Label> lblDetail;
};
