#pragma once
// Drawing a ui::Image the way it is meant to be seen: its pixels turned and
// mirrored by its orientation, placed in a rectangle given in points.

#include <QRectF>

#include "ui/views/Image.h"

class QPainter;

namespace ui {

// The image's pixels as seen: Right turns them 90 degrees clockwise, Left 90
// anticlockwise, Down 180; the mirrored ones also flip left to right first.
QImage uprightPixels(const Image& image);

// Draws the whole image scaled into `target` (points), smoothly; a null image draws nothing.
void drawImage(QPainter& painter, const Image& image, const QRectF& target);

}  // namespace ui
