#pragma once
// A raw TCP peer that answers every request with a head and then a flood of
// body bytes: it accepts connections on 127.0.0.1 at a free port on its own
// thread, reads the request head, writes `head`, then writes `floodBytes`
// filler bytes in blocks until they are all out or the client has closed the
// connection, and closes. It counts the filler bytes the kernel took, so a
// test can tell a client that stopped reading at its limit from one that
// held everything it was sent.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>
#include <thread>

namespace wire {

class FloodPeer {
 public:
  FloodPeer(std::string head, long long floodBytes, char filler = 'x')
      : head_(std::move(head)), floodBytes_(floodBytes), block_(64 * 1024, filler) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~FloodPeer() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }
  FloodPeer(const FloodPeer&) = delete;
  FloodPeer& operator=(const FloodPeer&) = delete;

  int port() const { return port_; }
  // Connections answered and closed so far.
  int answered() const { return answered_; }
  // Filler bytes written on all connections so far.
  long long floodSent() const { return sent_; }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      if (readHead(fd)) answer(fd);
      ::close(fd);
      ++answered_;
    }
  }

  bool readHead(int fd) {
    std::string request;
    char chunk[4096];
    while (!stop_ && request.find("\r\n\r\n") == std::string::npos) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) return false;
      request.append(chunk, size_t(n));
    }
    return !stop_;
  }

  bool sendAll(int fd, const char* data, size_t size, bool counted) {
    while (size > 0 && !stop_) {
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
    for (long long left = floodBytes_; left > 0 && !stop_;) {
      const size_t n = size_t(std::min<long long>(left, static_cast<long long>(block_.size())));
      if (!sendAll(fd, block_.data(), n, true)) return;
      left -= static_cast<long long>(n);
    }
  }

  std::string head_;
  long long floodBytes_;
  std::string block_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> answered_{0};
  std::atomic<long long> sent_{0};
};

}  // namespace wire
