#pragma once
// A row of the My page's menu: an icon, a title and, at the right, a grey
// detail (the ledger rows' balances). Prototype "myCell", laid out by the My
// tab's scene.

#include <QPointer>

#include "ui/lists/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class MyCell : public ui::TableViewCell {
  Q_OBJECT
 public:
  static inline const QString kIdentifier = QStringLiteral("myCell");

  MyCell();
  ~MyCell() override;

  // Outlets.
  QPointer<ui::ImageView> imgIcon;
  QPointer<ui::Label> lblTitle;
  QPointer<ui::Label> lblDetail;
};
