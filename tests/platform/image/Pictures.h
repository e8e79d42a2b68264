#pragma once
// Pictures for the image tests: JPEGs of one colour, and a tiny JPEG whose
// header declares a size far larger than its data.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

namespace image_test {

inline QByteArray jpegOf(QColor colour, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 90);
  return bytes;
}

// A 16x16 JPEG whose frame header (SOF0) says `width` x `height`: a few
// hundred bytes that a decoder taking the header at its word turns into
// width * height * 4 bytes of pixels.
inline QByteArray jpegDeclaring(int width, int height) {
  QByteArray bytes = jpegOf(QColor(200, 30, 30), 16, 16);
  const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
  if (sof < 0) return {};
  bytes[sof + 5] = char(height >> 8);
  bytes[sof + 6] = char(height & 0xFF);
  bytes[sof + 7] = char(width >> 8);
  bytes[sof + 8] = char(width & 0xFF);
  return bytes;
}

}  // namespace image_test
