#pragma once
// A raw TCP peer for wire tests that an HTTP server library cannot play: it
// accepts connections on 127.0.0.1 at a free port on its own thread, reads
// each request whole (headers, then Content-Length bytes of body), counts it,
// then writes the canned bytes (possibly none) and closes the connection.

#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "LoopbackListener.h"

namespace wire {

class RawPeer {
 public:
  // `answer` is written after each request is read; empty: close at once.
  explicit RawPeer(std::string answer = {}) : answer_(std::move(answer)) {}
  RawPeer(const RawPeer&) = delete;
  RawPeer& operator=(const RawPeer&) = delete;

  int port() const { return listener_.port(); }
  // Requests read whole so far.
  int arrivals() const { return arrivals_; }
  std::vector<std::string> requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  void serve(int fd) {
    std::string request;
    if (!readRequest(fd, request)) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(request);
    }
    ++arrivals_;
    if (!answer_.empty()) (void)::send(fd, answer_.data(), answer_.size(), MSG_NOSIGNAL);
  }

  bool readRequest(int fd, std::string& request) {
    char chunk[4096];
    size_t need = std::string::npos;
    for (int idle = 0; idle < 250 && !listener_.stopping();) {
      if (need != std::string::npos && request.size() >= need) return true;
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) {
        ++idle;
        continue;
      }
      const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) return false;
      request.append(chunk, size_t(n));
      const size_t headEnd = request.find("\r\n\r\n");
      if (headEnd != std::string::npos && need == std::string::npos) {
        size_t length = 0;
        std::string head = request.substr(0, headEnd);
        for (char& c : head) c = char(std::tolower(static_cast<unsigned char>(c)));
        const size_t at = head.find("\r\ncontent-length:");
        if (at != std::string::npos) length = std::stoul(head.substr(at + 17));
        need = headEnd + 4 + length;
      }
    }
    return need != std::string::npos && request.size() >= need;
  }

  std::string answer_;
  std::atomic<int> arrivals_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  LoopbackListener listener_{[this](int fd) { serve(fd); }};  // last: stopped first
};

}  // namespace wire
