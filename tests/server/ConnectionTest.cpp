// Slow and idle connections cannot starve the server: while 16 connections
// trickle a header one byte at a time, 16 a body, and 200 more say nothing at
// all, normal requests are answered; all are cut at their deadlines; a kept-alive
// connection is closed after a second between requests; stopping closes
// kept-alive ones at once. A slow client's first request is not cut by the
// idle limit; bodies are read whole before a worker is given the request;
// oversized headers and bodies are refused with their status; one peer cannot
// take every connection, and a full table makes room for a newcomer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "RawConnection.h"
#include "ServerFixture.h"

namespace server::test {
namespace {

const std::string kPriceRequest = "GET /orvn/phonec_getOilPrice.do HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

class ConnectionTest : public ServerFixture {};

// The header and body deadlines shortened from their production values, so
// that the test sees trickling and silent connections cut without a long wait.
class ShortDeadlinesTest : public ConnectionTest {
 protected:
  ShortDeadlinesTest() {
    connections_.header = std::chrono::milliseconds(2000);
    connections_.body = std::chrono::milliseconds(2000);
  }
};

TEST_F(ShortDeadlinesTest, TricklingAndSilentConnectionsDoNotStarveNormalRequests) {
  const int port = server_->port();
  // From four addresses: one address has fewer places than that.
  std::vector<int> idle;
  for (int i = 0; i < 200; ++i) {
    const int fd = connectTo(port, ("127.0.1." + std::to_string(1 + i % 4)).c_str());
    ASSERT_GE(fd, 0) << i;
    idle.push_back(fd);
  }

  // 16 connections trickle a header and 16 a body, one byte every 100 ms,
  // each starting again when it is cut.
  std::atomic<bool> stop{false};
  std::atomic<int> headerCuts{0}, bodyCuts{0};
  auto trickle = [&, port](const std::string& head, std::atomic<int>& cuts) {
    int fd = -1;
    size_t i = 0;
    while (!stop) {
      bool ok = fd >= 0;
      if (ok && i < head.size()) {
        ok = sendText(fd, head);
        i = head.size();
      } else if (ok) {
        ok = ::send(fd, "x", 1, MSG_NOSIGNAL) == 1;
      }
      if (!ok) {
        if (fd >= 0) {
          ++cuts;
          ::close(fd);
        }
        fd = connectTo(port);
        i = 0;
        continue;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (fd >= 0) ::close(fd);
  };
  std::vector<std::thread> tricklers;
  for (int t = 0; t < 16; ++t) {
    tricklers.emplace_back(trickle, "GET /orvn/phonec_getOilPrice.do HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ",
                           std::ref(headerCuts));
    tricklers.emplace_back(trickle, "POST /admin/price?now_price=9.9 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000\r\n\r\n",
                           std::ref(bodyCuts));
  }

  // Normal requests for three seconds, each on a new connection as a fresh
  // app would, then on one kept-alive connection.
  int answered = 0, failed = 0;
  const auto until = SteadyClock::now() + std::chrono::seconds(3);
  httplib::Client kept("127.0.0.1", port);
  kept.set_keep_alive(true);
  kept.set_read_timeout(5, 0);
  while (SteadyClock::now() < until) {
    httplib::Client fresh("127.0.0.1", port);
    fresh.set_connection_timeout(5, 0);
    fresh.set_read_timeout(5, 0);
    for (httplib::Client* c : {&fresh, &kept}) {
      auto res = c->Get("/orvn/phonec_getOilPrice.do");
      if (res && res->status == 200 && res->body.find("\"return_code\":1") != std::string::npos) ++answered;
      else ++failed;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  // Every trickling connection is cut at its deadline (waited for, within a
  // bound far beyond the deadlines).
  const auto bound = SteadyClock::now() + std::chrono::seconds(20);
  while ((headerCuts < 16 || bodyCuts < 16) && SteadyClock::now() < bound)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  stop = true;
  for (auto& t : tricklers) t.join();
  int idleClosed = 0;
  for (int fd : idle) idleClosed += closedByPeer(fd, 10000) ? 1 : 0;
  for (int fd : idle) ::close(fd);

  EXPECT_EQ(failed, 0);
  EXPECT_GT(answered, 20);
  EXPECT_EQ(idleClosed, 200) << "connections that never send a request are closed at the header deadline";
  EXPECT_GE(headerCuts.load(), 16) << "every trickling header was cut at its deadline";
  EXPECT_GE(bodyCuts.load(), 16) << "every trickling body was cut at its deadline";
  EXPECT_EQ(op("phonec_getOilPrice.do").value("return_data").toObject().value("now_price").toDouble(), 6.5)
      << "no trickling body was taken for whole";
}

TEST_F(ConnectionTest, AnIdleKeptAliveConnectionIsClosedAfterASecond) {
  const int fd = connectTo(server_->port());
  ASSERT_GE(fd, 0);
  const std::string request = "GET /orvn/phonec_getOilPrice.do HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  ASSERT_EQ(::send(fd, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
  char buf[4096];
  timeval tv{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ASSERT_GT(::recv(fd, buf, sizeof buf, 0), 0);
  EXPECT_FALSE(closedByPeer(fd, 300)) << "kept alive for the next request";
  EXPECT_TRUE(closedByPeer(fd, 5000)) << "then closed";
  ::close(fd);
}

TEST_F(ConnectionTest, StoppingClosesKeptAliveConnectionsAtOnce) {
  // A client that keeps its connection, as the app does.
  httplib::Client kept("127.0.0.1", server_->port());
  kept.set_keep_alive(true);
  auto res = kept.Get("/orvn/phonec_getOilPrice.do");
  ASSERT_TRUE(res);
  ASSERT_EQ(server_->openConnections(), 1);
  const auto start = SteadyClock::now();
  server_->stop();
  const auto took = SteadyClock::now() - start;
  // The idle time-out is a second; stopping does not wait for it.
  EXPECT_LT(took, std::chrono::milliseconds(900));
}

TEST_F(ConnectionTest, PipelinedRequestsAreAllAnswered) {
  const int fd = connectTo(server_->port());
  ASSERT_GE(fd, 0);
  std::string requests;
  for (int i = 0; i < 3; ++i) requests += "GET /orvn/phonec_getOilPrice.do HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  ASSERT_EQ(::send(fd, requests.data(), requests.size(), 0), static_cast<ssize_t>(requests.size()));
  std::string answers;
  timeval tv{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  char buf[8192];
  size_t count = 0;
  while (count < 3) {
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    answers.append(buf, static_cast<size_t>(n));
    count = 0;
    for (size_t at = answers.find("HTTP/1.1 200"); at != std::string::npos; at = answers.find("HTTP/1.1 200", at + 1))
      ++count;
  }
  ::close(fd);
  EXPECT_EQ(count, 3u) << answers;
}

TEST_F(ConnectionTest, AFirstRequestSentThreeSecondsAfterConnectingIsAnswered) {
  // A client whose main thread is busy between connecting and sending: the
  // idle limit of a kept-alive connection does not apply to a new one.
  const int fd = connectTo(server_->port());
  ASSERT_GE(fd, 0);
  std::this_thread::sleep_for(std::chrono::seconds(3));
  ASSERT_TRUE(sendText(fd, kPriceRequest));
  const std::string answer = receiveAnswers(fd);
  ::close(fd);
  EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
  EXPECT_NE(answer.find("\"return_code\":1"), std::string::npos) << answer;
}

TEST_F(ShortDeadlinesTest, AConnectionThatSendsNothingIsClosedAtTheHeaderDeadline) {
  const int fd = connectTo(server_->port());
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(closedByPeer(fd, 1200)) << "kept past the idle limit of a kept-alive connection";
  EXPECT_TRUE(closedByPeer(fd, 10000)) << "then closed";
  ::close(fd);
}

// Requests whose bodies arrive in pieces: each is answered once whole, and a
// request sent behind it on the same connection is answered too.
TEST_F(ConnectionTest, BodiesArrivingInPiecesAreAnsweredWhole) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
  };
  const std::string post = "POST /admin/price?now_price=7.3 HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  const std::vector<Case> cases = {
      {"length", {post + "Content-Length: 10\r\n\r\n01234", "56", "789" + kPriceRequest}},
      {"chunked", {post + "Transfer-Encoding: chunked\r\n\r\n5\r\n012", "34\r\n5;x=y\r\n56789\r\n", "0\r\n",
                   "\r\n" + kPriceRequest}},
      {"chunked with trailer", {post + "Transfer-Encoding: chunked\r\n\r\nA\r\n0123456789\r\n0\r\nX-T: 1\r\n",
                                "\r\n" + kPriceRequest}},
  };
  for (const Case& c : cases) {
    const int fd = connectTo(server_->port());
    ASSERT_GE(fd, 0) << c.name;
    for (const std::string& piece : c.pieces) {
      ASSERT_TRUE(sendText(fd, piece)) << c.name;
      // Gives the server each piece on its own (a client between two writes).
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const std::string answers = receiveAnswers(fd, 2);
    ::close(fd);
    EXPECT_EQ(answers.rfind("HTTP/1.1 200", 0), 0u) << c.name << ": " << answers;
    EXPECT_NE(answers.find("\"now_price\":7.3"), std::string::npos) << c.name << ": " << answers;
    EXPECT_NE(answers.find("HTTP/1.1 200", 1), std::string::npos) << c.name << ": the request behind it: " << answers;
  }
}

TEST_F(ConnectionTest, AnExpectedBodyIsAskedForOnceAndAnswered) {
  const int fd = connectTo(server_->port());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(sendText(fd, "POST /admin/price?now_price=7.4 HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: 100-continue\r\n"
                           "Content-Length: 4\r\n\r\n"));
  pollfd p{fd, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 10000), 1) << "the server asks for the body";
  char buf[256];
  const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), "HTTP/1.1 100 Continue\r\n\r\n");
  ASSERT_TRUE(sendText(fd, "abcd"));
  const std::string answer = receiveAnswers(fd);
  ::close(fd);
  EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << "no second 100: " << answer;
  EXPECT_NE(answer.find("\"now_price\":7.4"), std::string::npos) << answer;
}

// Headers beyond the limits get 431, bodies beyond the size limit 413, a body
// length that is no number 400: answered at once, the connection then closed.
TEST_F(ConnectionTest, OversizedHeadersAndBodiesAreRefusedWithTheirStatus) {
  struct Case {
    const char* name;
    std::string request;
    const char* status;
  };
  std::string manyFields, bigFields;
  for (int i = 0; i < 5000; ++i) manyFields += "X-" + std::to_string(i) + ": 1\r\n";
  for (int i = 0; i < 45; ++i) bigFields += "X-" + std::to_string(i) + ": " + std::string(1000, 'a') + "\r\n";
  const std::string get = "GET /orvn/phonec_getOilPrice.do HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  const std::string post = "POST /admin/price HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  const std::vector<Case> cases = {
      {"5,000 fields", get + manyFields + "\r\n", "431"},
      {"45 KB of fields", get + bigFields + "\r\n", "431"},
      {"101 fields", get + [] {
         std::string f;
         for (int i = 0; i < 100; ++i) f += "X-" + std::to_string(i) + ": 1\r\n";
         return f;
       }() + "\r\n", "431"},
      {"a 9 KB field", get + "X-Big: " + std::string(9000, 'b') + "\r\n\r\n", "431"},
      {"a header that never ends", get + bigFields, "431"},
      {"a declared body over 16 MB", post + "Content-Length: 16777217\r\n\r\n", "413"},
      {"a chunk over 16 MB", post + "Transfer-Encoding: chunked\r\n\r\n1000001\r\n", "413"},
      {"a chunk size that overflows", post + "Transfer-Encoding: chunked\r\n\r\n7FFFFFFFFFFFFFFF\r\n", "413"},
      {"a body length that is no number", post + "Content-Length: 12abc\r\n\r\n", "400"},
      {"a chunk size that is no number", post + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", "400"},
  };
  for (const Case& c : cases) {
    const int fd = connectTo(server_->port());
    ASSERT_GE(fd, 0) << c.name;
    ASSERT_TRUE(sendText(fd, c.request)) << c.name;
    const std::string answer = receiveAnswers(fd);
    EXPECT_EQ(answer.substr(0, 12), std::string("HTTP/1.1 ") + c.status) << c.name << ": " << answer.substr(0, 200);
    EXPECT_TRUE(closedByPeer(fd, 10000)) << c.name;
    ::close(fd);
  }
  // Within the limits (100 fields, one of 8 KB) the same kind of request is answered.
  std::string fields;
  for (int i = 0; i < 98; ++i) fields += "X-" + std::to_string(i) + ": 1\r\n";
  const int fd = connectTo(server_->port());
  ASSERT_TRUE(sendText(fd, get + fields + "X-Big: " + std::string(8000, 'b') + "\r\n\r\n"));
  const std::string answer = receiveAnswers(fd);
  ::close(fd);
  EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 200);
}

// Two workers only, and short body deadlines: bodies that trickle hold no
// worker, so a normal request is answered at once; they are cut at their
// deadline without an answer.
class SlowBodyTest : public ConnectionTest {
 protected:
  SlowBodyTest() {
    connections_.workers = 2;
    connections_.body = std::chrono::milliseconds(4000);
  }
};

TEST_F(SlowBodyTest, TricklingBodiesHoldNoWorkerAndAreCutAtTheirDeadline) {
  std::vector<int> slow;
  for (int i = 0; i < 8; ++i) {
    const int fd = connectTo(server_->port());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(sendText(fd, "POST /admin/price?now_price=9.9 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\nab"));
    slow.push_back(fd);
  }
  // Answered while every slow body still waits (were the bodies on the
  // workers, it would wait for them to be cut).
  httplib::Client client("127.0.0.1", server_->port());
  client.set_read_timeout(20, 0);
  auto res = client.Get("/orvn/phonec_getOilPrice.do");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body.find("9.9"), std::string::npos) << "no slow body was taken for whole";
  for (int fd : slow) {
    pollfd p{fd, POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 0), 0) << "answered while the slow bodies still wait, neither answered nor cut";
  }
  for (int fd : slow) {
    EXPECT_TRUE(closedByPeer(fd, 10000)) << "cut at the body deadline";
    char c;
    EXPECT_EQ(::recv(fd, &c, 1, MSG_DONTWAIT), 0) << "without an answer";
    ::close(fd);
  }
}

// Four connections per peer address and six in all.
class ConnectionCapTest : public ConnectionTest {
 protected:
  ConnectionCapTest() {
    connections_.perPeer = 4;
    connections_.total = 6;
    connections_.header = std::chrono::minutes(5);  // the held connections stay for the whole test
  }
  // Whether a new connection from `source` gets an answer.
  bool answered(const char* source) {
    const int fd = connectTo(server_->port(), source);
    if (fd < 0) return false;
    const bool ok = sendText(fd, kPriceRequest) && receiveAnswers(fd).rfind("HTTP/1.1 200", 0) == 0;
    ::close(fd);
    return ok;
  }
  void waitForOpenConnections(int count) {
    const auto until = SteadyClock::now() + std::chrono::seconds(10);
    while (server_->openConnections() != count && SteadyClock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(server_->openConnections(), count);
  }
  // A connection from `source` whose request has begun and never ends.
  int hold(const char* source) {
    const int fd = connectTo(server_->port(), source);
    if (fd >= 0) sendText(fd, "GET /orvn/phonec_getOilPrice.do HTTP/1.1\r\n");
    return fd;
  }
};

TEST_F(ConnectionCapTest, OnePeerCannotTakeEveryConnection) {
  std::vector<int> held;
  for (int i = 0; i < 4; ++i) held.push_back(hold("127.0.0.1"));
  waitForOpenConnections(4);
  EXPECT_FALSE(answered("127.0.0.1")) << "a fifth from the same peer is closed";
  EXPECT_TRUE(answered("127.0.0.2")) << "another peer is served";
  waitForOpenConnections(4);  // the server has seen that answered connection close
  held.push_back(hold("127.0.0.2"));
  held.push_back(hold("127.0.0.3"));
  waitForOpenConnections(6);
  // Beyond the total, a newcomer takes the place of a connection that still
  // waits for its request: the longest waiting of the address holding most.
  EXPECT_TRUE(answered("127.0.0.4")) << "a newcomer to a full table is served";
  EXPECT_TRUE(closedByPeer(held.front(), 10000)) << "in place of the first of 127.0.0.1's";
  ::close(held.front());
  held.erase(held.begin());
  waitForOpenConnections(5);
  EXPECT_TRUE(answered("127.0.0.1")) << "a closed connection frees its place";
  for (int fd : held) ::close(fd);
}

}  // namespace
}  // namespace server::test
