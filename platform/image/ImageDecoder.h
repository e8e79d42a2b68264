#pragma once
// Decoding a downloaded picture at the size it is drawn. The decoder reads
// the picture's declared size first: one over kMaxPixels is refused before a
// single pixel is decoded (a few hundred bytes can declare a picture of
// hundreds of megabytes). Otherwise a picture larger than `fit` is decoded
// scaled down, keeping its aspect ratio, to the smallest size that still
// covers `fit` (what an aspect-filled frame of that many pixels needs; an
// aspect-fitted one needs less); a smaller one, or an empty `fit`, is decoded
// at its own size. JPEG scales while it decodes, so the full-size pixels are
// never held.
//
// The result keeps the picture's size in points: its scale (pixels per point)
// is the decoded width over the declared one, so views lay it out exactly as
// they laid out the full-size picture. Any thread.

#include <QByteArray>
#include <QSize>

#include "ui/views/Image.h"

namespace image {

// 16 megapixels: above any 12-megapixel phone photo (4032 x 3024), below a
// square of 4096 (64 MiB of pixels at 4 bytes each).
inline constexpr qint64 kMaxPixels = 4000ll * 4000;

// The size a picture of `declared` pixels is decoded at for `fit` pixels.
QSize decodedSize(const QSize& declared, const QSize& fit);

// A null image when `data` is not a picture or declares more than kMaxPixels.
ui::Image decodeImage(const QByteArray& data, const QSize& fit);

}  // namespace image
