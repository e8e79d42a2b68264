#pragma once
// What a JPEG's headers, up to its first scan, say about the memory its
// decoding takes, read the way libjpeg reads them (bytes between segments
// skipped, fill bytes before a marker swallowed). A picture whose first scan
// carries every component (baseline photos, as the app encodes them) is
// decoded a band of rows at a time. A progressive picture, or one whose
// components come in scans of their own, is held whole while it decodes: every
// DCT coefficient of every component, 2 bytes each, at full size however much
// the decoder scales its output; a few hundred bytes of file can declare that.
#include <QtGlobal>

#include <optional>
#include <string_view>

namespace server {

struct JpegHeader {
  int width = 0;
  int height = 0;
  int components = 0;
  bool progressive = false;
  int firstScanComponents = 0;
  // The bytes of all the picture's DCT coefficients: what a picture held
  // whole takes while it decodes.
  qint64 coefficientBytes = 0;

  bool heldWhole() const { return progressive || firstScanComponents < components; }

  // The headers of `jpeg`; nothing when they do not lead to a frame of a kind
  // libjpeg decodes and its first scan.
  static std::optional<JpegHeader> read(std::string_view jpeg);
};

}  // namespace server
