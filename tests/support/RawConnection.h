#pragma once
// Plain sockets to the server, for the tests and benchmarks that need what a
// client library hides: a peer address of their own (any 127.x.y.z), a
// request sent in pieces, answers left unread, the raw answer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace server::test {

using SteadyClock = std::chrono::steady_clock;

// How a raw connection's socket is set up before it connects.
struct Setup {
  const char* source = nullptr;  // the local address (any 127.x.y.z); the system's when null
  int receiveBuffer = 0;         // SO_RCVBUF in bytes (small: what is not read backs up to the server at once); 0 = default
  int sendTimeoutMs = 0;         // a connect or send the server does not take within this fails; 0 = none
};

// A connection to the server on loopback; -1 when it cannot be made.
inline int connectTo(int port, const Setup& setup) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  if (setup.receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &setup.receiveBuffer, sizeof setup.receiveBuffer);
  if (setup.sendTimeoutMs > 0) {
    const timeval wait{setup.sendTimeoutMs / 1000, (setup.sendTimeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
  }
  if (setup.source) {
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, setup.source, &from.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
      ::close(fd);
      return -1;
    }
  }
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

// A connection to the server on loopback, from `source` (any 127.x.y.z) when given.
inline int connectTo(int port, const char* source = nullptr) { return connectTo(port, Setup{.source = source}); }

// Whether the peer has closed the connection (waits up to `ms`).
inline bool closedByPeer(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, ms) <= 0) return false;
  char c;
  return ::recv(fd, &c, 1, MSG_DONTWAIT) == 0 || (p.revents & (POLLHUP | POLLERR));
}

inline bool sendText(int fd, const std::string& text) {
  size_t sent = 0;
  while (sent < text.size()) {
    const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Appends what the peer sends next to `got`, waiting for it until `until`;
// false when nothing came by then or the peer closed.
inline bool receiveMore(int fd, std::string& got, SteadyClock::time_point until) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - SteadyClock::now()).count();
  pollfd p{fd, POLLIN, 0};
  if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
  char buf[16384];
  const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
  if (n <= 0) return false;
  got.append(buf, static_cast<size_t>(n));
  return true;
}

// What the peer sends until `count` answers' status lines and the end of the
// last header have arrived, the peer closes, or 10 s pass.
inline std::string receiveAnswers(int fd, int count = 1) {
  std::string got;
  const auto until = SteadyClock::now() + std::chrono::seconds(10);
  auto answers = [&] {
    int n = 0;
    for (size_t at = got.find("HTTP/1.1 "); at != std::string::npos; at = got.find("HTTP/1.1 ", at + 1))
      if (got.compare(at, 12, "HTTP/1.1 100") != 0) ++n;
    return n;
  };
  while (answers() < count || got.rfind("\r\n\r\n") < got.rfind("HTTP/1.1 "))
    if (!receiveMore(fd, got, until)) break;
  return got;
}

}  // namespace server::test
