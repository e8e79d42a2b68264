// What an uploaded picture may cost to decode: the headers read up to the
// first scan (JpegHeader), and uploads of pictures the decoder would hold
// whole refused by the size that takes, while baseline pictures (what the app
// sends) and progressive photos of a camera's size are taken.
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <string>

#include "JpegHeader.h"
#include "ServerFixture.h"
#include "Upload.h"

namespace server::test {
namespace {

// A photo-like picture (gradients and edges), encoded as the writer is told.
std::string encoded(int width, int height, bool progressive) {
  // Red grows across the picture, green grows down it, and blue alternates 0 and 200 in 16-pixel
  // squares, giving gradients and sharp edges at quality 60.
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) line[x] = qRgb((x * 255) / width, (y * 255) / height, ((x / 16 + y / 16) % 2) * 200);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpg");
  writer.setQuality(60);
  writer.setProgressiveScanWrite(progressive);
  EXPECT_TRUE(writer.write(image));
  return bytes.toStdString();
}

// `jpeg` with the size in its frame header changed: a few hundred bytes that
// declare a large picture, its scans ending long before the picture does.
std::string declaring(std::string jpeg, int width, int height) {
  // Walks segments from just after the two-byte start of image. The marker is at at+1, and the
  // big-endian length at at+2..3 counts itself, so the next segment starts at at + 2 + length.
  // Only frame markers 0xC0 and 0xC2 are handled. Height goes to at+5..6 and width to at+7..8,
  // high byte first, so 4096 is written as 0x10 0x00. The loop bound keeps at+8 inside the string.
  size_t at = 2;
  while (at + 9 < jpeg.size()) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(jpeg[i]); };
    const int marker = byte(at + 1);
    if (marker == 0xC0 || marker == 0xC2) {
      jpeg[at + 5] = static_cast<char>(height >> 8);
      jpeg[at + 6] = static_cast<char>(height & 255);
      jpeg[at + 7] = static_cast<char>(width >> 8);
      jpeg[at + 8] = static_cast<char>(width & 255);
      return jpeg;
    }
    at += 2 + ((byte(at + 2) << 8) | byte(at + 3));
  }
  ADD_FAILURE() << "no frame header";
  return jpeg;
}

class UploadDecodeLimitsTest : public ServerFixture {
 protected:
  // The file name starts with the demo user's code.
  QJsonObject uploadAvatar(const std::string& body) {
    httplib::MultipartFormDataItems items{{"file", body, kDemoUser + "_6150000000000001.jpg", "image/jpg"}};
    auto res = client_->Post("/orvn/phonec_updateUserCover.do", items);
    EXPECT_TRUE(res);
    if (!res) return {};
    EXPECT_EQ(res->status, 200);
    return QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object();
  }
  // The reply's info names the stored file. QImageReader::size reads only the header, and an empty
  // QSize means the file could not be fetched.
  QSize storedSize(const QJsonObject& reply) {
    auto res = client_->Get("/orvn/img_small/" + info(reply));
    if (!res || res->status != 200) return {};
    QByteArray bytes = QByteArray::fromStdString(res->body);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, "jpg").size();
  }
};

TEST_F(UploadDecodeLimitsTest, ProgressivePicturesAreBoundedByWhatDecodingThemHoldsBaselineOnesAreNot) {
  const std::string smallProgressive = encoded(64, 48, true);
  const std::string smallBaseline = encoded(64, 48, false);
  const struct {
    const char* what;
    std::string body;
    bool taken;
    QSize stored;
  } cases[] = {
      {"a few hundred bytes of progressive picture declaring 4096x4096", declaring(smallProgressive, 4096, 4096),
       false, {}},
      {"a progressive picture declaring 8192x2048", declaring(smallProgressive, 8192, 2048), false, {}},
      {"a progressive photo of modest size", encoded(1280, 960, true), true, {1280, 960}},
      {"a baseline picture declaring 4096x4096", declaring(smallBaseline, 4096, 4096), true, {1280, 1280}},
      {"a baseline photo as the app sends it", encoded(1280, 960, false), true, {1280, 960}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QJsonObject reply = uploadAvatar(c.body);
    if (!c.taken) {
      EXPECT_EQ(code(reply), 0);
      EXPECT_EQ(info(reply), "图片尺寸过大");
      continue;
    }
    ASSERT_EQ(code(reply), 1) << info(reply);
    // A baseline picture declaring 4096x4096 is taken but stored at 1280x1280, as the cases above
    // expect.
    EXPECT_EQ(storedSize(reply), c.stored);
  }
  // Rewriting the header does not grow the file: a declared 4096x4096 still takes under 1024
  // bytes.
  EXPECT_LT(declaring(smallProgressive, 4096, 4096).size(), 1024u);
}

// A JPEG made of the given segments: each a marker and its parameters.
std::string segments(std::initializer_list<std::string> parts) {
  // Wraps the parts in the FF D8 start and FF D9 end markers.
  std::string out = "\xFF\xD8";
  for (const std::string& part : parts) out += part;
  return out + "\xFF\xD9";
}

std::string segment(int marker, const std::string& params) {
  // The length counts its own two bytes: 65 bytes of parameters give 67, written as 0x00 0x43.
  const size_t length = params.size() + 2;
  return std::string{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8), static_cast<char>(length & 255)} +
         params;
}

// A frame header of `marker` for a picture of width x height with the given
// components' sampling factors (0xHV each).
std::string frame(int marker, int width, int height, std::initializer_list<int> sampling) {
  // Precision 8, height, width and the component count come first. Then come 3 bytes per
  // component: its id counting from 1, its sampling byte and table 0.
  std::string p{8, static_cast<char>(height >> 8), static_cast<char>(height & 255), static_cast<char>(width >> 8),
                static_cast<char>(width & 255), static_cast<char>(sampling.size())};
  int id = 1;
  for (int hv : sampling) p += std::string{static_cast<char>(id++), static_cast<char>(hv), 0};
  return segment(marker, p);
}

// Component count, then an id and table 0 for each, then spectral start 0, end 63 and
// approximation 0. scan(0) gives a scan of no component.
std::string scan(int components) {
  std::string p{static_cast<char>(components)};
  for (int i = 1; i <= components; ++i) p += std::string{static_cast<char>(i), 0};
  p += std::string{0, 63, 0};
  return segment(0xDA, p);
}

const std::string kTables = segment(0xDB, std::string(65, '\x01')) + segment(0xE0, std::string("JFIF\0\x01\x01", 7));

// Worked numbers: at 4096 wide and 2x2 luma sampling, luma is 4096/8 = 512 blocks a side and
// chroma is 256; each block is 64 coefficients of 2 bytes, so 128 bytes. For 4032x3024 that gives
// 504x378 and 252x189 blocks.
TEST(JpegHeaderTest, TellsWhatTheDecoderHoldsWholeAndHowLarge) {
  // The 40 FF bytes sit inside a segment's length, so the reader must skip them by length and not
  // take them as markers.
  const std::string appSegment = segment(0xE1, std::string("Exif\0\0", 6) + std::string(40, '\xFF'));
  const struct {
    const char* what;
    std::string jpeg;
    bool heldWhole;
    qint64 coefficientBytes;
  } cases[] = {
      // 4:2:0: luma 512 x 512 blocks, chroma 256 x 256 each, 128 bytes a block.
      {"baseline, one scan", segments({kTables, frame(0xC0, 4096, 4096, {0x22, 0x11, 0x11}), scan(3)}), false,
       (512 * 512 + 2 * 256 * 256) * 128},
      {"progressive", segments({kTables, frame(0xC2, 4096, 4096, {0x22, 0x11, 0x11}), scan(1)}), true,
       (512 * 512 + 2 * 256 * 256) * 128},
      {"progressive 4:4:4", segments({frame(0xC2, 4096, 4096, {0x11, 0x11, 0x11}), scan(3)}), true,
       3 * 512 * 512 * 128},
      {"extended sequential, a component a scan", segments({frame(0xC1, 800, 600, {0x11, 0x11, 0x11}), scan(1)}),
       true, 3 * 100 * 75 * 128},
      {"arithmetic, one scan", segments({frame(0xC9, 800, 600, {0x11}), scan(1)}), false, 100 * 75 * 128},
      {"arithmetic progressive", segments({frame(0xCA, 800, 600, {0x11}), scan(1)}), true, 100 * 75 * 128},
      // Partial blocks count whole, rounded up to the component's sampling:
      // luma 3 -> 4 blocks across, 2 down; chroma 2 x 1.
      {"odd size 4:2:0", segments({frame(0xC2, 17, 9, {0x22, 0x11, 0x11}), scan(1)}), true, (4 * 2 + 2 * 2 * 1) * 128},
      {"a 12-megapixel camera photo", segments({frame(0xC2, 4032, 3024, {0x22, 0x11, 0x11}), scan(1)}), true,
       (504 * 378 + 2 * 252 * 189) * 128},
      // libjpeg skips bytes between segments, fill bytes and stuffed zeros before a marker.
      {"junk and fill between segments",
       segments({appSegment, std::string("junk\xFF\x00more", 9), "\xFF\xFF", frame(0xC2, 64, 64, {0x11}), "\xFF", scan(1)}), true,
       8 * 8 * 128},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto header = JpegHeader::read(c.jpeg);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->heldWhole(), c.heldWhole);
    EXPECT_EQ(header->coefficientBytes, c.coefficientBytes);
  }
  // That sum is 285768 blocks × 128 = 36,578,304 bytes, and 4096x4096 gives 393216 × 128 =
  // 50,331,648 bytes, so Upload::kMaxHeldBytes must lie between the two.
  EXPECT_LE(JpegHeader::read(segments({frame(0xC2, 4032, 3024, {0x22, 0x11, 0x11}), scan(1)}))->coefficientBytes,
            Upload::kMaxHeldBytes)
      << "a camera's progressive photo is taken";
  EXPECT_GT(JpegHeader::read(segments({frame(0xC2, 4096, 4096, {0x22, 0x11, 0x11}), scan(1)}))->coefficientBytes,
            Upload::kMaxHeldBytes);
}

TEST(JpegHeaderTest, HeadersThatLeadToNoDecodableFrameAreNotRead) {
  const std::string sof = frame(0xC2, 64, 64, {0x22, 0x11, 0x11});
  // Three zero bytes are appended, and the low length byte (index 3) is raised by 3 to cover them.
  // The frame still declares three components, so its length no longer matches them.
  std::string longerFrame = sof + std::string(3, '\0');
  longerFrame[3] = static_cast<char>(longerFrame[3] + 3);
  const struct {
    const char* what;
    std::string jpeg;
  } cases[] = {
      {"empty", ""},
      {"no start of image", sof + scan(3)},
      {"a scan before any frame", segments({kTables, scan(3), sof})},
      {"the end before any scan", segments({kTables, sof})},
      {"two frames", segments({sof, sof, scan(3)})},
      {"lossless", segments({frame(0xC3, 64, 64, {0x11}), scan(1)})},
      {"hierarchical", segments({frame(0xC5, 64, 64, {0x11}), scan(1)})},
      {"no width", segments({frame(0xC0, 0, 64, {0x11}), scan(1)})},
      {"sampling factor 0", segments({frame(0xC2, 64, 64, {0x02}), scan(1)})},
      {"sampling factor 5", segments({frame(0xC2, 64, 64, {0x51}), scan(1)})},
      {"more components than the decoder takes", segments({frame(0xC2, 64, 64, {0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                                                              0x11, 0x11, 0x11, 0x11, 0x11}),
                                                           scan(1)})},
      {"a frame length that disagrees with its components", segments({longerFrame, scan(3)})},
      {"a scan of no component", segments({sof, scan(0)})},
      {"a segment running past the end", std::string("\xFF\xD8\xFF\xE0\x7F\xFF", 6) + sof + scan(3)},
      {"cut inside the frame header", std::string("\xFF\xD8") + sof.substr(0, 9)},
  };
  // Every case must fail to read rather than produce a header.
  for (const auto& c : cases) EXPECT_FALSE(JpegHeader::read(c.jpeg).has_value()) << c.what;
}

}  // namespace
}  // namespace server::test
