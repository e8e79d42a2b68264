#pragma once
// A raw TCP peer that answers every request with a head and then a flood of
// body bytes: it accepts connections on 127.0.0.1 at a free port on its own
// thread, reads the request head, writes `head`, then writes `floodBytes`
// filler bytes in blocks until they are all out or the client has closed the
// connection, and closes. It counts the filler bytes the kernel took, so a
// test can tell a client that stopped reading at its limit from one that
// held everything it was sent.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>

#include "LoopbackListener.h"

namespace wire {

class FloodPeer {
 public:
  FloodPeer(std::string head, long long floodBytes, char filler = 'x')
      : head_(std::move(head)), floodBytes_(floodBytes), block_(64 * 1024, filler) {}
  FloodPeer(const FloodPeer&) = delete;
  FloodPeer& operator=(const FloodPeer&) = delete;

  int port() const { return listener_.port(); }
  // Connections answered so far (each is closed right after).
  int answered() const { return answered_; }
  // Filler bytes written on all connections so far.
  long long floodSent() const { return sent_; }

 private:
  void serve(int fd) {
    std::string request;
    if (listener_.readHead(fd, request)) answer(fd);
    ++answered_;
  }

  bool sendAll(int fd, const char* data, size_t size, bool counted) {
    while (size > 0 && !listener_.stopping()) {
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      if (p.revents & (POLLERR | POLLHUP)) return false;
      const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
        return false;
      }
      data += n;
      size -= size_t(n);
      if (counted) sent_ += n;
    }
    return size == 0;
  }

  void answer(int fd) {
    if (!sendAll(fd, head_.data(), head_.size(), false)) return;
    for (long long left = floodBytes_; left > 0 && !listener_.stopping();) {
      const size_t n = size_t(std::min<long long>(left, static_cast<long long>(block_.size())));
      if (!sendAll(fd, block_.data(), n, true)) return;
      left -= static_cast<long long>(n);
    }
  }

  std::string head_;
  long long floodBytes_;
  std::string block_;
  std::atomic<int> answered_{0};
  std::atomic<long long> sent_{0};
  LoopbackListener listener_{[this](int fd) { serve(fd); }};  // last: stopped first
};

}  // namespace wire
