#include "image/ImageDecoder.h"

#include <QBuffer>
#include <QImageReader>

#include <cmath>

namespace image {

namespace {
// What the reader may allocate for one picture, in MiB: the largest picture
// allowed at 4 bytes a pixel, for formats that tell their size only by
// decoding.
constexpr int kAllocationLimitMiB = static_cast<int>(kMaxPixels * 4 / (1024 * 1024)) + 1;

bool tooLarge(const QSize& size) { return qint64(size.width()) * size.height() > kMaxPixels; }
}  // namespace

QSize decodedSize(const QSize& declared, const QSize& fit) {
  if (declared.isEmpty() || fit.isEmpty()) return declared;
  if (declared.width() <= fit.width() || declared.height() <= fit.height()) return declared;
  // The smaller of the two factors down still covers `fit` both ways.
  const double factor = std::max(double(fit.width()) / declared.width(), double(fit.height()) / declared.height());
  const QSize scaled(std::max(1, int(std::ceil(declared.width() * factor - 1e-6))),
                     std::max(1, int(std::ceil(declared.height() * factor - 1e-6))));
  return scaled.boundedTo(declared);
}

ui::Image decodeImage(const QByteArray& data, const QSize& fit) {
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAllocationLimit(kAllocationLimitMiB);
  const QSize declared = reader.size();
  if (declared.isValid() && tooLarge(declared)) return {};
  const QSize target = decodedSize(declared, fit);
  if (declared.isValid() && target != declared) reader.setScaledSize(target);
  QImage pixels = reader.read();
  if (pixels.isNull() || tooLarge(pixels.size())) return {};
  const int width = declared.isValid() && declared.width() > 0 ? declared.width() : pixels.width();
  const qreal scale = qreal(pixels.width()) / width;
  return ui::Image(std::move(pixels), scale);
}

}  // namespace image
