#pragma once
// One item of the home page's icon grid: the icon, its caption and a round
// badge (used by the fourth item of a row for the free lucky-wheel turns).
// Laid out by the Home scene (reuse identifier "iconCell"), which connects the
// outlets and then calls cellDidLoad().

#include <QPointer>

#include "ui/lists/CollectionViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class IconCell : public ui::CollectionViewCell {
  Q_OBJECT
 public:
  static inline const QString kReuseIdentifier = QStringLiteral("iconCell");

  IconCell();

  // Outlets.
  QPointer<ui::ImageView> imgIcon;
  QPointer<ui::Label> lblIcon;
  QPointer<ui::Label> lblBadge;

  // The badge clips to its rounded bounds (corner radius kBadgeRadius).
  void cellDidLoad();

  static constexpr qreal kBadgeRadius = 12;
};
