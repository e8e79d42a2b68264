/*
 * Walks a JPEG's markers from its start-of-image bytes to its first scan and fills a JpegHeader
 * from the single frame header it allows. Segments other than the frame and the scan are skipped
 * by their length, and markers without parameters are passed over. A second frame, an early end or
 * a refused marker gives nothing. At the first scan it sums, for each component, the coefficient
 * bytes of whole MCU rows and columns, using the sampling factors kept from the frame.
 */
#include "JpegHeader.h"

#include <algorithm>
#include <cstdint>

namespace server {
namespace {

constexpr int kBlockSide = 8;
// Two bytes for each of a block's 64 coefficients, so 128 bytes per block.
constexpr int kBlockBytes = kBlockSide * kBlockSide * 2;
constexpr int kMaxScanComponents = 4;
// Bounds both the frame's component count and the parts array.
constexpr int kMaxComponents = 10;  // libjpeg's

class Bytes {
 public:
  explicit Bytes(std::string_view data) : data_(data) {}
  bool more() const { return at_ < data_.size(); }
  int next() { return more() ? static_cast<unsigned char>(data_[at_++]) : -1; }
  // A big-endian 16-bit value, or -1 at the end.
  int word() {
    const int high = next(), low = next();
    return high < 0 || low < 0 ? -1 : (high << 8) | low;
  }
  bool skip(size_t n) {
    // Compared against the remaining size so that a large n cannot overflow at_ + n.
    if (n > data_.size() - at_) return false;
    at_ += n;
    return true;
  }

 private:
  std::string_view data_;
  size_t at_ = 0;
};

// The next marker's code: bytes up to an 0xFF are skipped, then any run of
// 0xFF, and an 0xFF followed by 0 (a stuffed byte) is skipped too. -1 at the end.
int nextMarker(Bytes& in) {
  for (;;) {
    int c = in.next();
    while (c >= 0 && c != 0xFF) c = in.next();
    do c = in.next();
    while (c == 0xFF);
    if (c != 0) return c;
  }
}

struct Component {
  int h = 0;
  int v = 0;
};

long long ceilDiv(long long a, long long b) { return (a + b - 1) / b; }
long long roundUp(long long a, long long b) { return ceilDiv(a, b) * b; }

}  // namespace

std::optional<JpegHeader> JpegHeader::read(std::string_view jpeg) {
  Bytes in(jpeg);
  if (in.next() != 0xFF || in.next() != 0xD8) return std::nullopt;
  JpegHeader header;
  Component parts[kMaxComponents];
  bool sawFrame = false;
  for (;;) {
    const int marker = nextMarker(in);
    if (marker < 0) return std::nullopt;
    // Restart markers and 0x01 stand alone, with no length after them.
    if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;  // no parameters
    if (marker == 0xD8 || marker == 0xD9) return std::nullopt;            // no picture before the end
    const int length = in.word();
    if (length < 2) return std::nullopt;
    const bool frame = marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA;
    if (frame) {
      if (sawFrame) return std::nullopt;
      sawFrame = true;
      header.progressive = marker == 0xC2 || marker == 0xCA;
      in.next();  // sample precision
      header.height = in.word();
      header.width = in.word();
      header.components = in.next();
      if (header.height <= 0 || header.width <= 0 || header.components <= 0 || header.components > kMaxComponents)
        return std::nullopt;
      // A frame segment is 8 bytes plus 3 per component; any other length is refused, so the
      // fields read here stay within the segment.
      if (length != 8 + 3 * header.components) return std::nullopt;
      for (int i = 0; i < header.components; ++i) {
        in.next();  // component id
        const int sampling = in.next();
        in.next();  // quantization table
        parts[i] = {sampling >> 4, sampling & 15};
        if (parts[i].h < 1 || parts[i].h > 4 || parts[i].v < 1 || parts[i].v > 4) return std::nullopt;
      }
      continue;
    }
    if (marker == 0xDA) {  // the first scan
      if (!sawFrame) return std::nullopt;
      header.firstScanComponents = in.next();
      if (length != 6 + 2 * header.firstScanComponents || header.firstScanComponents < 1 ||
          header.firstScanComponents > kMaxScanComponents)
        return std::nullopt;
      // maxH and maxV start at 1, the smallest sampling factor allowed above.
      int maxH = 1, maxV = 1;
      for (int i = 0; i < header.components; ++i) {
        maxH = std::max(maxH, parts[i].h);
        maxV = std::max(maxV, parts[i].v);
      }
      // Worked example: 100×50 with luma sampled 2×2 and two chroma components 1×1. Luma is
      // ceil(200/16)=13 by ceil(100/16)=7 blocks, rounded up to 14 by 8, giving 112 blocks. Each
      // chroma is 7 by 4, giving 28 blocks. The total is (112+56)·128 = 21504 bytes.
      for (int i = 0; i < header.components; ++i) {
        const long long across = ceilDiv(1ll * header.width * parts[i].h, 1ll * maxH * kBlockSide);
        const long long down = ceilDiv(1ll * header.height * parts[i].v, 1ll * maxV * kBlockSide);
        header.coefficientBytes += roundUp(across, parts[i].h) * roundUp(down, parts[i].v) * kBlockBytes;
      }
      return header;
    }
    // Other frame kinds (lossless, hierarchical) are not decoded; reserved markers are refused.
    if (marker < 0xC0) return std::nullopt;
    if ((marker >= 0xC3 && marker <= 0xCF) && marker != 0xC4 && marker != 0xCC) return std::nullopt;
    // length - 2 is at least 0 here, since lengths below 2 were refused.
    if (!in.skip(size_t(length - 2))) return std::nullopt;
  }
}

}  // namespace server
