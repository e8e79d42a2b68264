#pragma once
// Test peers for the loader's transfers, on 127.0.0.1 at a free port.
//
// HoldingPeer accepts every connection, reads its request head and holds it
// unanswered until the test answers that path (or has every request answered
// as it comes); it tells which paths arrived, in order, how many connections
// it accepted and how many the client closed while they were held.
//
// SilentHost listens and never accepts: connections wait in its backlog, or
// for an answer to their SYN, and nothing is ever sent back.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace image_test {

inline int listenOnLoopback(int backlog, int* port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(fd, backlog);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  *port = ntohs(addr.sin_port);
  return fd;
}

// A whole HTTP/1.1 reply with `body`, closing the connection.
inline std::string replyWith(const std::string& body, const std::string& type = "image/jpeg") {
  return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

class HoldingPeer {
 public:
  HoldingPeer() {
    listener_ = listenOnLoopback(128, &port_);
    thread_ = std::thread([this] { run(); });
  }
  ~HoldingPeer() {
    stop_ = true;
    thread_.join();
    for (const Connection& c : connections_) ::close(c.fd);
    ::close(listener_);
  }
  HoldingPeer(const HoldingPeer&) = delete;
  HoldingPeer& operator=(const HoldingPeer&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // Paths of the requests read so far, in the order they arrived.
  std::vector<std::string> requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  int accepted() const { return accepted_; }
  // Connections the client closed before they were answered.
  int closedByClient() const { return closedByClient_; }

  // Sends `reply` on the connection whose request is for `path` (once it has
  // arrived) and closes it.
  void answer(const std::string& path, std::string reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[path] = std::move(reply);
  }
  // From now on every request, held or yet to come, gets `reply`.
  void answerAll(std::string reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    everyone_ = std::move(reply);
  }

 private:
  struct Connection {
    int fd = -1;
    std::string head;
    std::string path;  // empty until the head has arrived
  };

  void run() {
    while (!stop_) {
      std::vector<pollfd> polled{{listener_, POLLIN, 0}};
      for (const Connection& c : connections_) polled.push_back({c.fd, POLLIN, 0});
      if (::poll(polled.data(), polled.size(), 20) > 0) {
        for (size_t i = polled.size() - 1; i >= 1; --i)
          if (polled[i].revents != 0) readFrom(i - 1);
        if (polled[0].revents & POLLIN) {
          const int fd = ::accept(listener_, nullptr, nullptr);
          if (fd >= 0) {
            connections_.push_back({fd, {}, {}});
            ++accepted_;
          }
        }
      }
      answerWaiting();
    }
  }

  // Reads what arrived on connection `index`; drops it when the client closed.
  void readFrom(size_t index) {
    Connection& c = connections_[index];
    char chunk[4096];
    const ssize_t n = ::recv(c.fd, chunk, sizeof chunk, 0);
    if (n <= 0) {
      ::close(c.fd);
      connections_.erase(connections_.begin() + std::ptrdiff_t(index));
      ++closedByClient_;
      return;
    }
    if (!c.path.empty()) return;
    c.head.append(chunk, size_t(n));
    if (c.head.find("\r\n\r\n") == std::string::npos) return;
    const size_t start = c.head.find(' ') + 1;
    c.path = c.head.substr(start, c.head.find(' ', start) - start);
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(c.path);
  }

  void answerWaiting() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = connections_.size(); i-- > 0;) {
      const std::string path = connections_[i].path;
      if (path.empty()) continue;
      const auto answer = answers_.find(path);
      if (answer == answers_.end() && everyone_.empty()) continue;
      const std::string& reply = answer != answers_.end() ? answer->second : everyone_;
      (void)::send(connections_[i].fd, reply.data(), reply.size(), MSG_NOSIGNAL);
      ::close(connections_[i].fd);
      connections_.erase(connections_.begin() + std::ptrdiff_t(i));
      if (answer != answers_.end()) answers_.erase(answer);
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::vector<Connection> connections_;  // the peer thread's own
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::map<std::string, std::string> answers_;
  std::string everyone_;
  std::atomic<int> accepted_{0};
  std::atomic<int> closedByClient_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class SilentHost {
 public:
  SilentHost() { listener_ = listenOnLoopback(1, &port_); }
  ~SilentHost() { ::close(listener_); }
  SilentHost(const SilentHost&) = delete;
  SilentHost& operator=(const SilentHost&) = delete;

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  int listener_ = -1;
  int port_ = 0;
};

}  // namespace image_test
