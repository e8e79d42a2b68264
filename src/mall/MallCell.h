#pragma once
// A goods card of the native mall's grid: the card view (which gets the
// shadow) with the goods' picture, name and price in points. Prototype
// "mallCell", laid out by the mall's scene.

#include <QPointer>

#include "ui/lists/CollectionViewCell.h"

namespace ui {
class ImageView;
class Label;
class View;
}  // namespace ui

class MallCell : public ui::CollectionViewCell {
  Q_OBJECT
 public:
  static inline const QString kIdentifier = QStringLiteral("mallCell");

  MallCell();
  ~MallCell() override;

  // Outlets.
  QPointer<ui::View> view;
  QPointer<ui::ImageView> imgGoods;
  QPointer<ui::Label> lblName;
  QPointer<ui::Label> lblPoints;
};
