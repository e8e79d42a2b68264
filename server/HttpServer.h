#pragma once
// cpp-httplib's server with our own connection handling. httplib parses and
// answers; everything around a request happens here:
//   - connections waiting for a request (idle, with half a header or half a
//     body) sit in one epoll thread and hold no worker; a worker is given a
//     connection only once a whole request, header and body, has arrived;
//   - deadlines (ConnectionLimits): a new connection has the header deadline,
//     counted from accept, for its first request; a kept-alive one the short
//     idle limit before the next request starts, then the header deadline; a
//     body its own deadline, extended by what keeps a minimum rate;
//   - a header of more than 32 KB, more than 100 fields or a field of more
//     than 8 KB is answered 431, a body over the size limit 413, a body length
//     that is no number 400, a transfer coding other than chunked 501, each
//     without reading further;
//   - the memory of buffered bodies is budgeted per peer address and in all:
//     a body beyond the budget is answered 503 with Retry-After, and none of
//     it is taken;
//   - answers are sent by the poll thread as the peer takes them: a worker
//     only hands over what the socket does not take at once; a connection's
//     next request waits until its answer is out, and a peer that does not
//     read its answer is cut at the write limit;
//   - a request for several byte ranges is answered with the whole file;
//   - connections per peer address are capped; a connection that finds the
//     table full takes the place of the one that has waited longest for a
//     whole request (never one being served or answered) of the address
//     holding the most connections, passing over for a second one just
//     accepted that has sent nothing yet: a few addresses holding half-sent
//     headers cannot lock everyone else out;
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
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ConnectionLimits.h"

namespace server {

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
  // After a read or an answer: hands a whole request to a worker, refuses a
  // bad one, or waits for more.
  void advance(Connection* conn);
  void answerSent(Connection* conn);  // closes, or goes on with the next request
  void park(Connection* conn);      // back to waiting in the poll thread (to read, or to write)
  void dispatch(Connection* conn);  // to a worker
  void refuse(Connection* conn, int status);
  void closeConnection(Connection* conn);
  // The table of open connections: each peer address's count, and its
  // connections that wait for a whole request, longest waiting first (those a
  // newcomer to a full table may replace). Called with mutex_ held.
  struct Peer {
    int open = 0;
    Connection* oldest = nullptr;  // of its waiting connections, linked oldest to newest
    Connection* newest = nullptr;
  };
  void listWaiting(Connection* conn);
  void unlistWaiting(Connection* conn);
  Connection* evictionVictim();
  // Closes one waiting connection for each newcomer admitted beyond the
  // total (poll thread only).
  void makeRoom();
  bool readAvailable(Connection* conn);  // false: peer closed or error
  // Body memory: reserves up to `bytes` in all for the connection's request
  // (false, reserving nothing more, when a budget would be passed); release
  // gives back what it holds.
  bool reserve(Connection* conn, size_t bytes);
  void release(Connection* conn);

  Limits limits_;
  int epoll_ = -1;
  int wake_ = -1;  // eventfd that ends epoll_wait at shutdown, and when a newcomer is owed a place
  std::thread poller_;
  std::vector<std::thread> workers_;

  mutable std::mutex mutex_;
  std::condition_variable work_;
  std::deque<Connection*> ready_;
  std::unordered_set<Connection*> waiting_;  // in epoll, owned by the poll thread
  std::unordered_set<Connection*> all_;
  std::unordered_map<std::string, Peer> peers_;  // by peer address, while it has a connection open
  int listed_ = 0;     // connections that a newcomer may replace
  std::uint64_t listings_ = 0;  // turns in which connections began to wait, for their order
  int evictions_ = 0;  // newcomers admitted beyond the total, each owed a place
  std::unordered_map<std::string, size_t> bodyMemoryPerPeer_;  // reserved body memory by peer address
  size_t bodyMemory_ = 0;
  std::atomic<bool> stopping_{false};
  bool threadsStarted_ = false;
};

}  // namespace server
