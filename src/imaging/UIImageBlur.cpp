#include "imaging/UIImageBlur.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// One pass of a box filter of `side` along the rows, with edge pixels
// extended, from `in` to `out` (both RGBA8888 of the same size).
void horizontalPass(const QImage& in, QImage& out, int side) {
  const int w = in.width(), h = in.height();
  const int r = side / 2;
  for (int y = 0; y < h; ++y) {
    const uchar* src = in.constScanLine(y);
    uchar* dst = out.scanLine(y);
    auto at = [&](int x) { return src + std::clamp(x, 0, w - 1) * 4; };
    uint32_t sum[4] = {0, 0, 0, 0};
    for (int i = -r; i <= r; ++i) {
      const uchar* p = at(i);
      for (int c = 0; c < 4; ++c) sum[c] += p[c];
    }
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 4; ++c) dst[x * 4 + c] = static_cast<uchar>((sum[c] + side / 2) / side);
      const uchar* add = at(x + r + 1);
      const uchar* drop = at(x - r);
      for (int c = 0; c < 4; ++c) sum[c] += add[c] - drop[c];
    }
  }
}

// The same along the columns: every column's sums advance together, a row at
// a time, so each row is read once per pass (on entering and on leaving the box).
void verticalPass(const QImage& in, QImage& out, int side) {
  const int w = in.width(), h = in.height();
  const int r = side / 2;
  const int n = w * 4;
  std::vector<uint32_t> sum(n, 0);
  auto row = [&](int y) { return in.constScanLine(std::clamp(y, 0, h - 1)); };
  for (int i = -r; i <= r; ++i) {
    const uchar* p = row(i);
    for (int k = 0; k < n; ++k) sum[k] += p[k];
  }
  for (int y = 0; y < h; ++y) {
    uchar* dst = out.scanLine(y);
    for (int k = 0; k < n; ++k) dst[k] = static_cast<uchar>((sum[k] + side / 2) / side);
    const uchar* add = row(y + r + 1);
    const uchar* drop = row(y - r);
    for (int k = 0; k < n; ++k) sum[k] += add[k] - drop[k];
  }
}

// A square box of `side` is a horizontal box followed by a vertical one.
bool boxConvolve(const QImage& in, QImage& out, QImage& scratch, int side) {
  if (out.isNull() || scratch.isNull()) return false;
  horizontalPass(in, scratch, side);
  verticalPass(scratch, out, side);
  return true;
}

}  // namespace

int UIImageBlur::boxSide(double level) {
  int side = (level > 1.0 || level < 0.0) ? 20 : static_cast<int>(level * 40);
  return side | 1;
}

ui::Image UIImageBlur::blurredImage(const ui::Image& image, double level) {
  if (image.isNull()) return image;
  const int side = boxSide(level);
  QImage input = image.pixels().convertToFormat(QImage::Format_RGBA8888);
  const QImage copy = input.convertToFormat(QImage::Format_RGBX8888);
  QImage output(input.size(), QImage::Format_RGBA8888);
  QImage scratch(input.size(), QImage::Format_RGBA8888);
  if (input.isNull() || output.isNull() || scratch.isNull()) return ui::Image(copy, image.scale(), image.orientation());
  // Three passes, input → output → input → output; a failing pass stops there.
  bool ok = boxConvolve(input, output, scratch, side);
  if (ok) ok = boxConvolve(output, input, scratch, side) && boxConvolve(input, output, scratch, side);
  if (!ok) return ui::Image(copy, image.scale(), image.orientation());
  // The fourth byte is ignored: the result is opaque.
  QImage opaque = output.convertToFormat(QImage::Format_RGBX8888);
  for (int y = 0; y < opaque.height(); ++y) {
    uchar* line = opaque.scanLine(y);
    for (int x = 0; x < opaque.width(); ++x) line[x * 4 + 3] = 255;
  }
  return ui::Image(opaque, image.scale(), image.orientation());
}
