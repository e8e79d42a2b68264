// Request bodies take the server's memory once, and only while they are
// handled: the body budget bounds what the process holds during a flood of
// large bodies, and what they took is back with the system once they are
// answered. A body reaches its operation whole though the pages it was read
// from are given back as it is read, and a compressed body, which would be
// decoded into memory of no bound, is refused before any of it is read.
#include <sys/socket.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Poll.h"
#include "RawConnection.h"
#include "ServerFixture.h"
#include "Upload.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORVANE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ORVANE_SANITIZED 1
#endif
#endif

namespace server::test {
namespace {

constexpr size_t kMB = 1024 * 1024;

// A /proc/<pid>/status field in kB, or -1.
long statusKb(qint64 pid, const char* name) {
  QFile file(QStringLiteral("/proc/%1/status").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : file.readAll().split('\n'))
    if (line.startsWith(name)) return line.mid(static_cast<int>(std::strlen(name))).trimmed().split(' ').value(0).toLong();
  return -1;
}

// Everything the peer sends until it closes (or 60 s without a byte).
std::string readToClose(int fd) {
  const timeval wait{60, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  std::string got;
  char buf[16384];
  for (;;) {
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return got;
    got.append(buf, static_cast<size_t>(n));
  }
}

int statusOf(const std::string& answer) { return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : 0; }

// The port in the server's "listening on http://127.0.0.1:<port>/orvn/" line,
// once it is in its log; 0 when the server ends first.
int listeningPort(QProcess& process, const QString& log) {
  int port = 0;
  waitFor(
      [&] {
        QFile file(log);
        if (file.open(QIODevice::ReadOnly)) {
          const auto m = QRegularExpression("listening on http://[^:]+:(\\d+)/orvn/\n").match(QString::fromUtf8(file.readAll()));
          if (m.hasMatch()) port = m.captured(1).toInt();
        }
        return port > 0 || process.state() == QProcess::NotRunning;
      },
      60s);
  return port;
}

// The server binary with production limits, as a process of its own, so
// that its memory is its own.
class ServerProcess {
 public:
  ServerProcess() {
    // Its request log goes to a file, so that no pipe it writes to fills up.
    process_.setStandardOutputFile(dir_.filePath("server.log"));
    process_.start(ORVANE_SERVER_BIN, {"--host", "127.0.0.1", "--port", "0", "--db", dir_.filePath("data.db"),
                                       "--demo", "basic"});
    if (!process_.waitForStarted(10000)) return;
    port_ = listeningPort(process_, dir_.filePath("server.log"));
  }
  ~ServerProcess() {
    process_.terminate();
    if (!process_.waitForFinished(10000)) process_.kill();
    process_.waitForFinished(10000);
  }
  int port() const { return port_; }
  long kb(const char* field) const { return statusKb(process_.processId(), field); }

 private:
  QTemporaryDir dir_;
  QProcess process_;
  int port_ = 0;
};

// Sixteen clients from twelve peer addresses each send bodies of 16 MB as fast
// as the server takes them, each on a connection of its own (a multipart
// upload, a plain body, a chunked one in turn), and read every answer to its
// end. Every body is either taken whole (an answer from its operation) or
// refused at once (503 while the budget is spent).
TEST(BodyMemoryTest, AFloodOfLargeBodiesHoldsNoMoreThanTheBudgetAndGivesItBack) {
#ifdef ORVANE_SANITIZED
  GTEST_SKIP() << "a sanitizer's allocator keeps freed memory aside: the process's size says nothing here";
#endif
  ServerProcess server;
  ASSERT_GT(server.port(), 0);
  const int port = server.port();
  // One warm-up request, so that the baseline includes what serving takes.
  {
    const int fd = connectTo(port);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(sendText(fd, "GET /orvn/phonec_getOilPrice.do HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
    EXPECT_EQ(statusOf(readToClose(fd)), 200);
    ::close(fd);
  }
  const long baseKb = server.kb("VmRSS:");
  ASSERT_GT(baseKb, 0);

  constexpr size_t kBody = 16 * kMB;
  const std::string boundary = "bodyMemoryBoundary";
  const std::string partHead = "--" + boundary +
                               "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"u1_6123456789012345.jpg\"\r\n"
                               "Content-Type: image/jpg\r\n\r\n";
  const std::string partTail = "\r\n--" + boundary + "--\r\n";
  const std::string filler(kBody - partHead.size() - partTail.size(), 'x');
  const std::string multipart = partHead + filler + partTail;
  const std::string plain(kBody, 'y');
  std::string chunked;
  for (size_t at = 0; at < kBody; at += kMB) chunked += "100000\r\n" + std::string(kMB, 'z') + "\r\n";
  chunked += "0\r\n\r\n";

  constexpr int kClients = 16;
  constexpr int kBodiesEach = 6;
  std::atomic<int> answered{0}, taken{0}, refused{0}, other{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.emplace_back([&, i] {
      const std::string source = "127.0.0." + std::to_string(i % 12 + 1);
      for (int n = 0; n < kBodiesEach; ++n) {
        const int fd = connectTo(port, source.c_str());
        if (fd < 0) {
          ++other;
          continue;
        }
        std::string head;
        const std::string* body = nullptr;
        switch ((i + n) % 3) {
          case 0:
            head = "POST /orvn/phonec_updateUserCover.do HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=" +
                   boundary + "\r\nContent-Length: " + std::to_string(multipart.size()) + "\r\n";
            body = &multipart;
            break;
          case 1:
            head = "POST /admin/price HTTP/1.1\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                   std::to_string(plain.size()) + "\r\n";
            body = &plain;
            break;
          default:
            head = "POST /admin/price HTTP/1.1\r\nContent-Type: application/octet-stream\r\nTransfer-Encoding: chunked\r\n";
            body = &chunked;
            break;
        }
        // A refused body is cut short: the send fails, and the answer is read all the same.
        sendText(fd, head + "Host: 127.0.0.1\r\nConnection: close\r\n\r\n");
        sendText(fd, *body);
        const int status = statusOf(readToClose(fd));
        ::close(fd);
        ++answered;
        if (status == 200) ++taken;
        else if (status == 503) ++refused;
        else ++other;
      }
    });
  }
  for (auto& t : clients) t.join();

  EXPECT_EQ(answered.load(), kClients * kBodiesEach);
  EXPECT_EQ(other.load(), 0) << "answers other than 200 and 503";
  EXPECT_GT(taken.load(), 0) << "no body was taken: the flood measured nothing";
  // Bodies held at once: at most 128 MB in all; the process's own size and
  // what it takes to handle them around that. Without the bound the same
  // flood took well over a gigabyte.
  const long peakKb = server.kb("VmHWM:");
  const long afterKb = server.kb("VmRSS:");
  RecordProperty("server_base_MB", static_cast<int>(baseKb / 1024));
  RecordProperty("server_peak_MB", static_cast<int>(peakKb / 1024));
  RecordProperty("server_after_MB", static_cast<int>(afterKb / 1024));
  RecordProperty("bodies_taken", taken.load());
  EXPECT_LT(peakKb - baseKb, static_cast<long>((128 + 96) * kMB / 1024))
      << "peak " << peakKb / 1024 << " MB, base " << baseKb / 1024 << " MB; " << taken << " bodies taken, " << refused
      << " refused";
  // Every body is answered, and a body's memory is freed before its answer is
  // sent: what the flood took is back with the system.
  EXPECT_LT(afterKb - baseKb, static_cast<long>(48 * kMB / 1024))
      << "after " << afterKb / 1024 << " MB, base " << baseKb / 1024 << " MB";
}

class BodyHandlingTest : public ServerFixture {
 protected:
  double price() { return op("phonec_getOilPrice.do").value("return_data").toObject().value("now_price").toDouble(); }
};

// A picture of random pixels: its JPEG takes a few MB, and a byte of it lost
// or changed spoils the rest of the picture.
QImage noise(int side) {
  QImage image(side, side, QImage::Format_RGB32);
  quint32 state = 12345;
  for (int y = 0; y < side; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < side; ++x) {
      state = state * 1664525u + 1013904223u;
      line[x] = qRgb(state >> 24, (state >> 16) & 0xFF, (state >> 8) & 0xFF);
    }
  }
  return image;
}

// The mean difference of two pictures' brightness, 255 when their sizes
// differ. (JPEG keeps colour at a quarter of the pixels, brightness at all.)
double meanDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.isNull()) return 255;
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
  return sum / (static_cast<double>(a.width()) * a.height());
}

// An upload of several MB, its length declared or in chunks: the pages it was
// read from are given back to the system as httplib reads it, and the picture
// reaches the operation whole; a request behind it on the same connection is
// answered too.
TEST_F(BodyHandlingTest, ALargeUploadReachesItsOperationWholeAndTheNextRequestIsAnswered) {
  const QImage picture = noise(1200);
  QByteArray jpeg;
  {
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "JPG", 100));
  }
  ASSERT_GT(jpeg.size(), 2 * static_cast<qsizetype>(kMB));
  ASSERT_LT(jpeg.size(), static_cast<qsizetype>(Upload::kMaxBytes));
  const std::string boundary = "wholeBoundary";
  const std::string body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + kDemoUser +
                           "_6123456789012345.jpg\"\r\nContent-Type: image/jpg\r\n\r\n" + jpeg.toStdString() + "\r\n--" +
                           boundary + "--\r\n";
  std::string chunked;
  for (size_t at = 0; at < body.size(); at += 100000) {
    const std::string piece = body.substr(at, 100000);
    char size[16];
    std::snprintf(size, sizeof size, "%zx", piece.size());
    chunked += std::string(size) + "\r\n" + piece + "\r\n";
  }
  chunked += "0\r\n\r\n";
  const struct {
    const char* name;
    std::string framing;
    const std::string& bytes;
  } cases[] = {
      {"length", "Content-Length: " + std::to_string(body.size()) + "\r\n", body},
      {"chunked", "Transfer-Encoding: chunked\r\n", chunked},
  };
  for (const auto& c : cases) {
    const int fd = connectTo(server_->port());
    ASSERT_GE(fd, 0) << c.name;
    ASSERT_TRUE(sendText(fd, "POST /orvn/phonec_updateUserCover.do HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                             "multipart/form-data; boundary=" + boundary + "\r\n" + c.framing + "\r\n" + c.bytes +
                                 "GET /orvn/phonec_getOilPrice.do HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"))
        << c.name;
    const std::string answers = readToClose(fd);
    ::close(fd);
    ASSERT_EQ(statusOf(answers), 200) << c.name << ": " << answers.substr(0, 300);
    const size_t second = answers.find("HTTP/1.1 ", 1);
    ASSERT_NE(second, std::string::npos) << c.name << ": the request behind the upload got no answer";
    EXPECT_EQ(statusOf(answers.substr(second)), 200) << c.name;
    EXPECT_NE(answers.find("\"now_price\":", second), std::string::npos) << c.name << ": " << answers.substr(second);
    const size_t bodyAt = answers.find("\r\n\r\n") + 4;
    const QJsonObject reply = QJsonDocument::fromJson(QByteArray::fromStdString(answers.substr(bodyAt, second - bodyAt))).object();
    ASSERT_EQ(code(reply), 1) << c.name << ": " << info(reply);
    auto stored = client_->Get("/orvn/img_small/" + info(reply));
    ASSERT_TRUE(stored) << c.name;
    const QImage served = QImage::fromData(QByteArray::fromStdString(stored->body), "JPG").convertToFormat(QImage::Format_RGB32);
    // Encoded again at the stored quality, random pixels move by a few levels;
    // those of a spoiled picture by a third of the range.
    EXPECT_LT(meanDifference(served, picture), 20.0) << c.name;
  }
}

// A body in a content coding is refused with 415 as soon as its header is
// in, before any of the body is sent; identity is no coding at all.
TEST_F(BodyHandlingTest, ACompressedBodyIsRefusedBeforeItIsRead) {
  const struct {
    const char* coding;
    int status;
  } cases[] = {{"gzip", 415}, {"deflate", 415}, {"br", 415}, {"GZIP", 415}, {"x-unknown", 415}, {"identity", 200}};
  for (const auto& c : cases) {
    const std::string body = "now_price=6.5";
    const int fd = connectTo(server_->port());
    ASSERT_GE(fd, 0) << c.coding;
    // The body is sent only once the header has been answered, or when none comes.
    ASSERT_TRUE(sendText(fd, std::string("POST /admin/price HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                         "Content-Type: application/x-www-form-urlencoded\r\nX-Orvane-Admin: 1\r\nContent-Encoding: ") +
                                 c.coding + "\r\nContent-Length: " + std::to_string(body.size()) +
                                 "\r\nExpect: 100-continue\r\n\r\n"))
        << c.coding;
    std::string got;
    ASSERT_TRUE(receiveMore(fd, got, SteadyClock::now() + std::chrono::seconds(10))) << c.coding;
    if (c.status != 415) {
      EXPECT_EQ(statusOf(got), 100) << c.coding << ": " << got;
      sendText(fd, body);
    }
    got += readToClose(fd);
    ::close(fd);
    if (c.status != 415) got = got.substr(got.find("HTTP/1.1 ", 1));
    EXPECT_EQ(statusOf(got), c.status) << c.coding << ": " << got;
  }
  EXPECT_DOUBLE_EQ(price(), 6.5);
}

}  // namespace
}  // namespace server::test
