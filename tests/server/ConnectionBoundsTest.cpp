// What a peer that does not play by the rules can take of the server is
// bounded: a body in a transfer coding the server cannot frame is refused at
// once, a request for many byte ranges gets the file once, buffered bodies
// stay within their memory budget (503 with Retry-After beyond it, nothing of
// the refused request taken), and a peer that does not read its answers holds
// no worker and is cut at the write limit.
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "RawConnection.h"
#include "ServerFixture.h"

namespace server::test {
namespace {

const std::string kPricePath = "/orvn/phonec_getOilPrice.do";
const std::string kImagePath = "/orvn/img_small/adv1.jpg";

// One whole answer read off a raw connection.
struct Answer {
  int status = 0;
  std::map<std::string, std::string> fields;  // names in lower case
  std::string body;
};

// Reads `count` whole answers (each framed by its Content-Length), or what has
// come when the peer closes or 10 s pass.
std::vector<Answer> readAnswers(int fd, size_t count) {
  std::vector<Answer> answers;
  std::string got;
  const auto until = SteadyClock::now() + std::chrono::seconds(10);
  for (;;) {
    // Takes every whole answer from the front of what has come.
    for (;;) {
      const size_t headEnd = got.find("\r\n\r\n");
      if (headEnd == std::string::npos || got.compare(0, 9, "HTTP/1.1 ") != 0) break;
      Answer a;
      a.status = std::atoi(got.c_str() + 9);
      for (size_t at = got.find("\r\n") + 2; at < headEnd + 2;) {
        const size_t eol = got.find("\r\n", at);
        const std::string line = got.substr(at, eol - at);
        const size_t colon = line.find(':');
        std::string name = line.substr(0, colon);
        for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        a.fields[name] = colon == std::string::npos ? "" : line.substr(line.find_first_not_of(' ', colon + 1));
        at = eol + 2;
      }
      const size_t length = a.status == 100 ? 0 : std::stoul(a.fields.count("content-length") ? a.fields["content-length"] : "0");
      if (got.size() < headEnd + 4 + length) break;
      a.body = got.substr(headEnd + 4, length);
      got.erase(0, headEnd + 4 + length);
      answers.push_back(std::move(a));
    }
    if (answers.size() >= count || !receiveMore(fd, got, until)) return answers;
  }
}

// A connection whose receive buffer is small, so that what it does not read
// backs up to the server at once.
int connectNotReading(int port) { return connectTo(port, Setup{.receiveBuffer = 4096}); }

std::string pipelined(const std::string& path, int count) {
  std::string requests;
  for (int i = 0; i < count; ++i) requests += "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  return requests;
}

class BoundsTest : public ServerFixture {
 protected:
  double price() { return op("phonec_getOilPrice.do").value("return_data").toObject().value("now_price").toDouble(); }
};

// One worker: a request that held it would keep every other one waiting.
class OneWorkerTest : public BoundsTest {
 protected:
  OneWorkerTest() { connections_.workers = 1; }
};

TEST_F(OneWorkerTest, ATransferCodingOtherThanChunkedIsRefusedAtOnce) {
  for (const char* coding : {"identity", "gzip", "gzip, chunked", "chunked, identity"}) {
    const int fd = connectTo(server_->port());
    ASSERT_GE(fd, 0) << coding;
    // The body's first bytes come, the rest never does: the peer stays.
    ASSERT_TRUE(sendText(fd, std::string("POST /admin/price?now_price=9.1 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                         "Transfer-Encoding: ") + coding + "\r\n\r\nab"))
        << coding;
    const std::vector<Answer> answers = readAnswers(fd, 1);
    ASSERT_EQ(answers.size(), 1u) << coding;
    EXPECT_EQ(answers[0].status, 501) << coding;
    EXPECT_TRUE(closedByPeer(fd, 10000)) << coding;
    ::close(fd);
  }
  EXPECT_EQ(price(), 6.5) << "no refused body was taken";
  // Chunked still is understood.
  const int fd = connectTo(server_->port());
  ASSERT_TRUE(sendText(fd, "POST /admin/price?now_price=7.7 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                           "Transfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n"));
  const std::vector<Answer> answers = readAnswers(fd, 1);
  ::close(fd);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].status, 200);
  EXPECT_EQ(price(), 7.7);
}

TEST_F(BoundsTest, SeveralRangesAreAnsweredWithTheWholeFileOnce) {
  QFile file(imageDir() + "/adv1.jpg");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const std::string whole = file.readAll().toStdString();
  ASSERT_GT(whole.size(), 300u);
  std::string manyRanges = "bytes=0-";
  for (int i = 1; i < 2000; ++i) manyRanges += ",0-";

  struct Case {
    const char* name;
    std::vector<std::string> ranges;  // one Range field each
    int status;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"2,000 ranges", {manyRanges}, 200, whole},
      {"two ranges", {"bytes=0-99,200-299"}, 200, whole},
      {"two Range fields", {"bytes=0-99", "bytes=200-299"}, 200, whole},
      {"one range", {"bytes=0-99"}, 206, whole.substr(0, 100)},
      {"the last bytes", {"bytes=-100"}, 206, whole.substr(whole.size() - 100)},
      {"from an offset to the end", {"bytes=100-"}, 206, whole.substr(100)},
      {"past the end", {"bytes=100-" + std::to_string(whole.size() * 10)}, 206, whole.substr(100)},
  };
  for (const Case& c : cases) {
    std::string fields;
    for (const std::string& range : c.ranges) fields += "Range: " + range + "\r\n";
    const int fd = connectTo(server_->port());
    ASSERT_GE(fd, 0) << c.name;
    ASSERT_TRUE(sendText(fd, "GET " + kImagePath + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + fields + "\r\n")) << c.name;
    const std::vector<Answer> answers = readAnswers(fd, 1);
    ::close(fd);
    ASSERT_EQ(answers.size(), 1u) << c.name;
    EXPECT_EQ(answers[0].status, c.status) << c.name;
    EXPECT_LE(answers[0].body.size(), whole.size()) << c.name;
    EXPECT_TRUE(answers[0].body == c.body) << c.name << ": " << answers[0].body.size() << " bytes";
  }
}

// Body memory of 1 MB per peer address and 2 MB in all; bodies wait long.
class BodyBudgetTest : public BoundsTest {
 protected:
  BodyBudgetTest() {
    connections_.bodyMemoryPerPeer = 1024 * 1024;
    connections_.bodyMemory = 2 * 1024 * 1024;
    connections_.body = std::chrono::minutes(5);
  }
  static constexpr size_t kBody = 600 * 1024;

  // A price change from `source` whose body of kBody bytes has begun to come.
  int startBody(const char* source, const std::string& price, const std::string& extra = "") {
    const int fd = connectTo(server_->port(), source);
    if (fd < 0) return fd;
    sendText(fd, "POST /admin/price?now_price=" + price + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra +
                     "Content-Length: " + std::to_string(kBody) + "\r\n\r\n" + std::string(1000, 'x'));
    return fd;
  }
  // The rest of the body, and the answer.
  static int finishBody(int fd) {
    if (!sendText(fd, std::string(kBody - 1000, 'x'))) return 0;
    const std::vector<Answer> answers = readAnswers(fd, 1);
    return answers.empty() ? 0 : answers[0].status;
  }
  static void expectRefused(int fd, const char* what) {
    const std::vector<Answer> answers = readAnswers(fd, 1);
    ASSERT_EQ(answers.size(), 1u) << what;
    EXPECT_EQ(answers[0].status, 503) << what;
    EXPECT_EQ(answers[0].fields.count("retry-after"), 1u) << what;
    EXPECT_TRUE(closedByPeer(fd, 10000)) << what;
  }
};

TEST_F(BodyBudgetTest, BodiesBeyondTheBudgetAreRefusedWhole) {
  const int first = startBody("127.0.0.1", "9.1");
  ASSERT_GE(first, 0);
  // The same peer has no room for a second body; it is refused before any of
  // it is taken, and asked for none of it.
  const int samePeer = startBody("127.0.0.1", "9.2", "Expect: 100-continue\r\n");
  ASSERT_GE(samePeer, 0);
  expectRefused(samePeer, "a second body from the same peer");

  // Other peers have, up to the budget in all.
  const int second = startBody("127.0.0.2", "9.3");
  const int third = startBody("127.0.0.3", "9.4");
  ASSERT_GE(second, 0);
  ASSERT_GE(third, 0);
  const int beyondAll = startBody("127.0.0.4", "9.5");
  expectRefused(beyondAll, "a body beyond the budget in all");
  // A chunked body is refused once it outgrows what is left.
  const int chunked = connectTo(server_->port(), "127.0.0.5");
  ASSERT_GE(chunked, 0);
  sendText(chunked, "POST /admin/price?now_price=9.6 HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n");
  for (int i = 0; i < 16 && sendText(chunked, "10000\r\n" + std::string(0x10000, 'y') + "\r\n"); ++i) {
  }
  expectRefused(chunked, "a chunked body beyond the budget in all");
  for (int fd : {samePeer, beyondAll, chunked}) ::close(fd);

  // The bodies within the budget are answered once whole, and give their room back.
  EXPECT_EQ(finishBody(first), 200);
  EXPECT_EQ(price(), 9.1);
  const int again = startBody("127.0.0.1", "9.7");
  EXPECT_EQ(finishBody(again), 200) << "the first body's room is free again";
  EXPECT_EQ(finishBody(second), 200);
  EXPECT_EQ(finishBody(third), 200);
  EXPECT_EQ(price(), 9.4) << "no refused request was taken";
  for (int fd : {first, again, second, third}) ::close(fd);
}

// One worker, and a write limit far beyond the other clients' patience.
class UnreadAnswersTest : public OneWorkerTest {
 protected:
  UnreadAnswersTest() { connections_.write = std::chrono::seconds(60); }
};

TEST_F(UnreadAnswersTest, APeerThatDoesNotReadHoldsNoWorker) {
  QFile file(imageDir() + "/adv1.jpg");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const std::string image = file.readAll().toStdString();
  // More answers than the sockets between the two can hold.
  constexpr int kRequests = 400;
  const int slow = connectNotReading(server_->port());
  ASSERT_GE(slow, 0);
  ASSERT_TRUE(sendText(slow, pipelined(kImagePath, kRequests)));

  // Others are served while it reads nothing.
  httplib::Client other("127.0.0.1", server_->port());
  other.set_read_timeout(10, 0);
  for (int i = 0; i < 3; ++i) {
    auto res = other.Get(kPricePath);
    ASSERT_TRUE(res) << i;
    EXPECT_EQ(res->status, 200) << i;
  }

  // Once it reads, every answer comes whole and in order.
  const std::vector<Answer> answers = readAnswers(slow, kRequests);
  ::close(slow);
  ASSERT_EQ(answers.size(), static_cast<size_t>(kRequests));
  for (const Answer& a : answers) {
    ASSERT_EQ(a.status, 200);
    ASSERT_TRUE(a.body == image);
  }
}

class ShortWriteLimitTest : public BoundsTest {
 protected:
  ShortWriteLimitTest() { connections_.write = std::chrono::milliseconds(300); }
};

TEST_F(ShortWriteLimitTest, APeerThatDoesNotReadIsCutAtTheWriteLimit) {
  const int slow = connectNotReading(server_->port());
  ASSERT_GE(slow, 0);
  // One answer read: the server holds the connection from here on.
  ASSERT_TRUE(sendText(slow, pipelined(kPricePath, 1)));
  ASSERT_EQ(readAnswers(slow, 1).size(), 1u);
  ASSERT_TRUE(sendText(slow, pipelined(kImagePath, 400)));
  const auto until = SteadyClock::now() + std::chrono::seconds(10);
  while (server_->openConnections() > 0 && SteadyClock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(server_->openConnections(), 0) << "the connection is cut";
  const std::vector<Answer> answers = readAnswers(slow, 400);
  ::close(slow);
  EXPECT_LT(answers.size(), 400u) << "not every answer was sent";
}

}  // namespace
}  // namespace server::test
