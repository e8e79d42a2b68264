#pragma once
// A real HTTP server for wire tests: listens on 127.0.0.1 at a free port on
// its own thread, records every request (method, path, raw target, headers,
// multipart parts) and answers what the test configured, per path or by
// default. Header-only so that every test folder can use it.

#include <httplib.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QThread>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Poll.h"

namespace wire {

struct Recorded {
  std::string method;
  std::string path;
  std::string target;  // path and raw query exactly as sent
  httplib::Headers headers;
  std::string body;
  std::vector<httplib::MultipartFormData> parts;

  // The raw query: what follows "?" in the target (empty when none).
  std::string rawQuery() const {
    const auto q = target.find('?');
    return q == std::string::npos ? std::string() : target.substr(q + 1);
  }
  bool hasQueryMark() const { return target.find('?') != std::string::npos; }
  std::string header(const std::string& key) const {
    auto it = headers.find(key);
    return it == headers.end() ? std::string() : it->second;
  }
  bool hasHeader(const std::string& key) const { return headers.find(key) != headers.end(); }
};

struct Canned {
  int status = 200;
  std::string contentType = "application/json";  // empty: no Content-Type header
  std::string body = R"({"return_code":1,"return_info":"ok"})";
  int delayMs = 0;
  httplib::Headers extraHeaders;
};

inline Canned json(const std::string& body) {
  Canned c;
  c.body = body;
  return c;
}

class WireServer {
 public:
  WireServer() {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); };
    server_.Get(".*", handler);
    server_.Post(".*", handler);
    // One request per connection, so that stopping never waits for an idle
    // keep-alive connection of the client to time out.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~WireServer() {
    server_.stop();
    thread_.join();
  }
  WireServer(const WireServer&) = delete;
  WireServer& operator=(const WireServer&) = delete;

  int port() const { return port_; }
  QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/orvn/").arg(port_); }

  void setDefault(Canned canned) {
    std::lock_guard<std::mutex> lock(mutex_);
    default_ = std::move(canned);
  }
  void setReply(const std::string& path, Canned canned) {
    std::lock_guard<std::mutex> lock(mutex_);
    byPath_[path] = std::move(canned);
  }

  std::vector<Recorded> requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  size_t count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
  }
  Recorded last() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.empty() ? Recorded{} : requests_.back();
  }

 private:
  void serve(const httplib::Request& req, httplib::Response& res) {
    Canned canned;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      Recorded r{req.method, req.path, req.target, req.headers, req.body, {}};
      for (const auto& [name, part] : req.files) r.parts.push_back(part);
      requests_.push_back(std::move(r));
      auto it = byPath_.find(req.path);
      canned = it == byPath_.end() ? default_ : it->second;
    }
    if (canned.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(canned.delayMs));
    res.status = canned.status;
    for (const auto& [k, v] : canned.extraHeaders) res.set_header(k, v);
    if (!canned.contentType.empty())
      res.set_content(canned.body, canned.contentType.c_str());
    else
      res.body = canned.body;
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  Canned default_;
  std::map<std::string, Canned> byPath_;
  std::vector<Recorded> requests_;
};

}  // namespace wire
