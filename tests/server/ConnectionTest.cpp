// Slow and idle connections cannot starve the server: while 16 connections
// trickle a header one byte at a time and 200 more say nothing at all, normal
// requests are answered; the trickling ones are cut at the header deadline,
// the idle ones closed after a second; stopping closes kept-alive ones at once.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "ServerFixture.h"

namespace server::test {
namespace {

using SteadyClock = std::chrono::steady_clock;

int connectTo(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether the peer has closed the connection (waits up to `ms`).
bool closedByPeer(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, ms) <= 0) return false;
  char c;
  return ::recv(fd, &c, 1, MSG_DONTWAIT) == 0 || (p.revents & (POLLHUP | POLLERR));
}

class ConnectionTest : public ServerFixture {};

TEST_F(ConnectionTest, TricklingAndIdleConnectionsDoNotStarveNormalRequests) {
  const int port = server_->port();
  std::vector<int> idle;
  for (int i = 0; i < 200; ++i) {
    const int fd = connectTo(port);
    ASSERT_GE(fd, 0) << i;
    idle.push_back(fd);
  }

  std::atomic<bool> stop{false};
  std::atomic<int> cut{0};
  std::vector<std::thread> tricklers;
  for (int t = 0; t < 16; ++t) {
    tricklers.emplace_back([&, port] {
      const std::string header = "GET /orvn/phonec_getOilPrice.do HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
      int fd = connectTo(port);
      size_t i = 0;
      while (!stop) {
        const char byte = i < header.size() ? header[i] : 'x';
        if (fd < 0 || ::send(fd, &byte, 1, MSG_NOSIGNAL) != 1) {
          ++cut;
          if (fd >= 0) ::close(fd);
          fd = connectTo(port);
          i = 0;
          continue;
        }
        ++i;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      if (fd >= 0) ::close(fd);
    });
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

  int idleClosed = 0;
  for (int fd : idle) idleClosed += closedByPeer(fd, 0) ? 1 : 0;
  stop = true;
  for (auto& t : tricklers) t.join();
  for (int fd : idle) ::close(fd);

  EXPECT_EQ(failed, 0);
  EXPECT_GT(answered, 20);
  EXPECT_EQ(idleClosed, 200) << "idle connections are closed after a second";
  EXPECT_GE(cut.load(), 16) << "every trickling header was cut at its deadline";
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

}  // namespace
}  // namespace server::test
