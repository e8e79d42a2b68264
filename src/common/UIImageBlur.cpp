#include "common/UIImageBlur.h"

#include <vector>

namespace {

// One pass of a box filter of `side` along rows (horizontal) or columns, with
// edge pixels extended, from `in` to `out` (both RGBA8888 of the same size).
void boxPass(const QImage& in, QImage& out, int side, bool horizontal) {
  const int w = in.width(), h = in.height();
  const int r = side / 2;
  const int lines = horizontal ? h : w;
  const int len = horizontal ? w : h;
  std::vector<uint32_t> sum(4);
  auto pixel = [&](const QImage& img, int line, int i) -> const uchar* {
    i = std::clamp(i, 0, len - 1);
    return horizontal ? img.constScanLine(line) + i * 4 : img.constScanLine(i) + line * 4;
  };
  for (int line = 0; line < lines; ++line) {
    std::fill(sum.begin(), sum.end(), 0);
    for (int i = -r; i <= r; ++i) {
      const uchar* p = pixel(in, line, i);
      for (int c = 0; c < 4; ++c) sum[c] += p[c];
    }
    for (int i = 0; i < len; ++i) {
      uchar* o = horizontal ? out.scanLine(line) + i * 4 : out.scanLine(i) + line * 4;
      for (int c = 0; c < 4; ++c) o[c] = static_cast<uchar>((sum[c] + side / 2) / side);
      const uchar* add = pixel(in, line, i + r + 1);
      const uchar* drop = pixel(in, line, i - r);
      for (int c = 0; c < 4; ++c) sum[c] += add[c] - drop[c];
    }
  }
}

// A square box of `side` is a horizontal box followed by a vertical one.
bool boxConvolve(const QImage& in, QImage& out, QImage& scratch, int side) {
  if (out.isNull() || scratch.isNull()) return false;
  boxPass(in, scratch, side, true);
  boxPass(scratch, out, side, false);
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
