/*
 * Turns presses on a cell into taps for its collection: a left press is recorded, moving more than
 * the drag threshold cancels it, and a release inside the cell reports the tap to the nearest
 * CollectionView ancestor.
 */
#include "ui/lists/CollectionViewCell.h"

#include <QMouseEvent>

#include <cmath>

#include "ui/lists/CollectionView.h"

namespace ui {

namespace {
constexpr qreal kDragThreshold = 8.0;
}

CollectionViewCell::CollectionViewCell(const QString& reuseIdentifier, QWidget* parent)
    : View(parent), reuseIdentifier_(reuseIdentifier) {
  contentView_ = new View(this);
}

CollectionView* CollectionViewCell::collectionView() const {
  // Checks each ancestor, not only the parent, so a cell nested below other widgets still finds
  // its collection; null when none is one.
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    if (auto* c = qobject_cast<CollectionView*>(w)) return c;
  }
  return nullptr;
}

void CollectionViewCell::layoutSubviews() { contentView_->setFrame(bounds()); }

void CollectionViewCell::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return View::mousePressEvent(e);
  pressed_ = true;
  moved_ = false;
  pressPos_ = e->position();
  e->accept();
}

void CollectionViewCell::mouseMoveEvent(QMouseEvent* e) {
  const QPointF d = e->position() - pressPos_;
  if (pressed_ && std::hypot(d.x(), d.y()) > kDragThreshold) moved_ = true;
}

void CollectionViewCell::mouseReleaseEvent(QMouseEvent* e) {
  if (!pressed_) return;
  pressed_ = false;
  // A release after a drag, or outside the cell's rect, is no tap.
  if (moved_ || !rect().contains(e->position().toPoint())) return;
  if (CollectionView* c = collectionView()) c->cellWasTapped(this);
}

}  // namespace ui
