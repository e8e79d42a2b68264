/*
 * Draws the chosen photos as a grid of square cells, followed by a "+" cell, and keeps its own
 * height matched to the rows. Every selection change goes through changed(), which resizes,
 * repaints and calls onSelectionChanged. Thumbnails are requested once per path and cached by
 * path. The "+" cell presents the album for the remaining count, and its picks come back through
 * addAssets.
 */
#include "widgets/PhotoPicker.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/navigation/ViewController.h"
#include "ui/navigation/Window.h"
#include "ui/views/Colors.h"
#include "ui/views/Font.h"
#include "widgets/AlbumViewController.h"

namespace widgets {
namespace {

constexpr qreal kRemoveSize = 20;
constexpr qreal kCorner = 4;

}  // namespace

PhotoPicker::PhotoPicker(const QRectF& frame, QWidget* parent) : View(frame, parent) { updateHeight(); }

PhotoPicker::~PhotoPicker() = default;

void PhotoPicker::setMaxCount(int count) {
  // Counts below 1 become 1, and a lower limit drops photos from the end of the selection.
  maxCount_ = std::max(1, count);
  while (selected_.size() > maxCount_) selected_.removeLast();
  updateHeight();
  update();
}

void PhotoPicker::setColumns(int columns) {
  columns_ = std::max(1, columns);
  updateHeight();
  update();
}

// With a width of 320 and 4 columns the side is floor((320 - 3*8) / 4) = 74.
qreal PhotoPicker::cellSide() const {
  // Whole points: the grid is placed on whole pixels.
  return std::max<qreal>(0, std::floor((width() - kSpacing * (columns_ - 1)) / columns_));
}

int PhotoPicker::cellCount() const { return static_cast<int>(selected_.size()) + (addCellShown() ? 1 : 0); }

QRectF PhotoPicker::cellRect(int index) const {
  const qreal side = cellSide();
  // Cells fill row by row, so with 4 columns and a side of 74, index 5 is column 1, row 1, at (82,
  // 82).
  const int column = index % columns_;
  const int row = index / columns_;
  return QRectF(column * (side + kSpacing), row * (side + kSpacing), side, side);
}

QRectF PhotoPicker::removeRect(int index) const {
  const QRectF cell = cellRect(index);
  // The control sits 2 points in from the cell's top-right corner.
  return QRectF(cell.right() - kRemoveSize - 2, cell.top() + 2, kRemoveSize, kRemoveSize);
}

void PhotoPicker::updateHeight() {
  // setFrame below triggers resizeEvent, which calls back here; this flag stops that nested pass.
  if (adjusting_) return;
  // Rounds up: 5 cells in 4 columns make 2 rows, so the height is 2*74 + 8 = 156.
  const int rows = (cellCount() + columns_ - 1) / columns_;
  const qreal height = rows > 0 ? rows * cellSide() + (rows - 1) * kSpacing : 0;
  // Adding 1 to both sides lets the comparison work when a height is 0. When the height is
  // unchanged, the delegate is not told.
  if (qFuzzyCompare(1 + height, 1 + qreal(this->height()))) return;
  adjusting_ = true;
  setFrame(QRectF(frame().topLeft(), QSizeF(width(), height)));
  adjusting_ = false;
  if (PhotoPickerDelegate* d = delegate_.get()) d->photoPickerDidChangeFrame(frame(), this);
}

void PhotoPicker::resizeEvent(QResizeEvent* event) {
  View::resizeEvent(event);
  updateHeight();
}

void PhotoPicker::addAssets(const QList<PhotoAsset>& assets) {
  bool added = false;
  for (const PhotoAsset& asset : assets) {
    // Stops at the limit and skips photos already chosen (same path). The callback fires once for
    // the batch, and only if something was added.
    if (selected_.size() >= maxCount_) break;
    if (selected_.contains(asset)) continue;
    selected_.append(asset);
    loadThumbnail(asset);
    added = true;
  }
  if (added) changed();
}

void PhotoPicker::removeAsset(int index) {
  // Out-of-range indexes are ignored.
  if (index < 0 || index >= selected_.size()) return;
  selected_.removeAt(index);
  changed();
}

void PhotoPicker::changed() {
  updateHeight();
  update();
  if (onSelectionChanged) onSelectionChanged(selected_);
}

void PhotoPicker::loadThumbnail(const PhotoAsset& asset) {
  // The cache is keyed by path, so a photo that is removed and added again reuses its image.
  if (thumbnails_.contains(asset.path)) return;
  // For a 74-point cell the side is 148 and the request is 296x296. Cells smaller than 60 are
  // treated as 60.
  const qreal side = std::max<qreal>(cellSide(), 60) * 2;
  PhotoLibrary::Options options;
  options.deliveryMode = PhotoLibrary::DeliveryMode::HighQualityFormat;
  PhotoLibrary::defaultManager().requestImage(asset, QSizeF(side * 2, side * 2), PhotoLibrary::ContentMode::AspectFit,
                                              options, this, [this, path = asset.path](const ui::Image& image, const PhotoLibrary::Info&) {
                                                // The high-quality mode answers once. A failed read
                                                // stores a null image, which keeps the path from
                                                // being requested again and paints as the plain
                                                // cell.
                                                thumbnails_.insert(path, image.pixels());
                                                update();
                                              });
}

AlbumViewController* PhotoPicker::tapAdd() {
  if (!addCellShown()) return nullptr;
  ui::ViewController* presenter = presenter_;
  // Without a presenter set, the key window's root screen presents the album; with neither,
  // nothing opens and null is returned.
  if (!presenter)
    if (ui::Window* win = ui::Window::keyWindow()) presenter = win->rootViewController();
  if (!presenter) return nullptr;
  // The guard drops the album's picks if the picker is destroyed before the album answers.
  QPointer<PhotoPicker> self(this);
  return AlbumViewController::present(presenter, maxCount_ - static_cast<int>(selected_.size()),
                                      [self](const QList<PhotoAsset>& picked) {
                                        if (self) self->addAssets(picked);
                                      });
}

void PhotoPicker::tapRemove(int index) { removeAsset(index); }

// Accepting the press makes this widget receive the matching release, where taps are handled.
void PhotoPicker::mousePressEvent(QMouseEvent* event) { event->accept(); }

void PhotoPicker::mouseReleaseEvent(QMouseEvent* event) {
  const QPointF p = event->position();
  for (int i = 0; i < selected_.size(); ++i)
    if (removeRect(i).adjusted(-6, -6, 6, 6).contains(p)) {
      tapRemove(i);
      return;
    }
  if (addCellShown() && cellRect(static_cast<int>(selected_.size())).contains(p)) tapAdd();
}

void PhotoPicker::paintEvent(QPaintEvent* event) {
  View::paintEvent(event);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (int i = 0; i < selected_.size(); ++i) {
    const QRectF cell = cellRect(i);
    QPainterPath shape;
    shape.addRoundedRect(cell, kCorner, kCorner);
    painter.fillPath(shape, QColor(236, 236, 240));
    const QImage thumb = thumbnails_.value(selected_[i].path);
    if (!thumb.isNull()) {
      painter.save();
      painter.setClipPath(shape);
      // Aspect-fill: the image is scaled to cover the cell, centred on it and clipped to the
      // rounded shape.
      const QSizeF size = QSizeF(thumb.size()).scaled(cell.size(), Qt::KeepAspectRatioByExpanding);
      painter.drawImage(QRectF(cell.center() - QPointF(size.width() / 2, size.height() / 2), size), thumb);
      painter.restore();
    }
    // The remove control: a white cross on a dark disc.
    const QRectF r = removeRect(i);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 140));
    painter.drawEllipse(r);
    painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    const QRectF x = r.adjusted(6.5, 6.5, -6.5, -6.5);
    painter.drawLine(x.topLeft(), x.bottomRight());
    painter.drawLine(x.topRight(), x.bottomLeft());
  }
  if (addCellShown()) {
    // The half-point inset puts the 1-point dashed border on pixel centres.
    const QRectF cell = cellRect(static_cast<int>(selected_.size())).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(QColor(250, 250, 250));
    painter.setPen(QPen(QColor(200, 200, 204), 1, Qt::DashLine));
    painter.drawRoundedRect(cell, kCorner, kCorner);
    const QPointF c = cell.center() - QPointF(0, 8);
    painter.setPen(QPen(QColor(170, 170, 176), 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(c - QPointF(11, 0), c + QPointF(11, 0));
    painter.drawLine(c - QPointF(0, 11), c + QPointF(0, 11));
    painter.setPen(QColor(160, 160, 166));
    painter.setFont(ui::Font::system(ui::type::kFine));
    painter.drawText(QRectF(cell.left(), c.y() + 14, cell.width(), 16), Qt::AlignCenter,
                     QStringLiteral("%1/%2").arg(selected_.size()).arg(maxCount_));
  }
}

}  // namespace widgets
