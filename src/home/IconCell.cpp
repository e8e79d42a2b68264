/*
 * Rounds the grid item's badge once the scene has connected the outlets.
 */
#include "home/IconCell.h"

#include "ui/views/Label.h"

IconCell::IconCell() : CollectionViewCell(kReuseIdentifier) {}

void IconCell::cellDidLoad() {
  // Without a connected badge outlet there is nothing to round.
  if (!lblBadge) return;
  lblBadge->setClipsToBounds(true);
  lblBadge->setCornerRadius(kBadgeRadius);
}
