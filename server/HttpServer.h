#pragma once
// cpp-httplib's server with our own connection handling. httplib accepts and
// parses; everything between requests happens here:
//   - connections waiting for a request (idle, or with half a header) sit in
//     one epoll thread and hold no worker; a worker is given a connection only
//     once a whole request header has arrived;
//   - an idle kept-alive connection is closed after `idle`, a header that has
//     not arrived whole within `header` of its first byte ends the connection,
//     and every read of a body waits at most `read` (and `request` in all);
//   - TCP_NODELAY on every accepted socket, and one send per answer;
//   - a listen backlog of the system's maximum, and a worker pool sized to the
//     machine;
//   - the port is bound without SO_REUSEPORT, so a second server cannot share
//     a port with a running one;
//   - a request with a body method but neither Content-Length nor
//     Transfer-Encoding has an empty body (not "read until the peer closes");
//   - shutdown() closes waiting connections at once and lets the requests in
//     progress finish.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace server {

// How long a connection may take over each part of its life.
struct ConnectionLimits {
  std::chrono::milliseconds idle{1000};      // kept alive without a request
  std::chrono::milliseconds header{2000};    // from a request's first byte to its whole header
  std::chrono::milliseconds read{2000};      // each wait for more of a body
  std::chrono::milliseconds request{30000};  // a whole request, body included
  std::chrono::milliseconds write{5000};     // sending an answer
  int workers = 0;                           // 0: sized to the machine
};

class HttpServer : public httplib::Server {
 public:
  using Limits = ConnectionLimits;

  explicit HttpServer(Limits limits = Limits());
  ~HttpServer() override;

  // Binds host:port (port 0: an ephemeral one). Returns the port, or 0 with
  // the reason in `error`.
  int bindTo(const std::string& host, int port, std::string* error);
  // Serves until shutdown(); call on a thread of its own after bindTo().
  bool serve();
  void shutdown();

  int workerCount() const { return static_cast<int>(workers_.size()); }
  // Connections currently open (waiting or being served); for tests.
  int openConnections() const;

  struct Connection;

 private:
  bool process_and_close_socket(socket_t sock) override;

  void startThreads();
  void pollLoop();
  void workerLoop();
  void serveConnection(Connection* conn);
  void park(Connection* conn);      // back to waiting for the next request
  void dispatch(Connection* conn);  // to a worker
  void closeConnection(Connection* conn);
  bool readAvailable(Connection* conn);  // false: peer closed or error

  Limits limits_;
  int epoll_ = -1;
  int wake_ = -1;  // eventfd that ends epoll_wait at shutdown
  std::thread poller_;
  std::vector<std::thread> workers_;

  mutable std::mutex mutex_;
  std::condition_variable work_;
  std::deque<Connection*> ready_;
  std::unordered_set<Connection*> waiting_;  // in epoll, owned by the poll thread
  std::unordered_set<Connection*> all_;
  std::atomic<bool> stopping_{false};
  bool threadsStarted_ = false;
};

}  // namespace server
