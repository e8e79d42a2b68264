#include "HttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace server {

using SteadyClock = std::chrono::steady_clock;

struct HttpServer::Connection {
  int fd = -1;
  std::string in;  // received bytes; those before `pos` are consumed
  size_t pos = 0;
  SteadyClock::time_point since;  // idle since, or first byte of the header since
  bool started = false;           // part of a request has arrived
  std::string remoteIp, localIp;
  int remotePort = 0, localPort = 0;

  std::string_view pending() const { return std::string_view(in).substr(pos); }
  bool headerComplete() const { return pending().find("\r\n\r\n") != std::string_view::npos; }
  void compact() {
    if (pos == 0) return;
    in.erase(0, pos);
    pos = 0;
  }
};

namespace {

constexpr size_t kMaxHeader = 32 * 1024;
constexpr size_t kReadChunk = 16 * 1024;
constexpr size_t kWriteChunk = 64 * 1024;
constexpr int kPollTickMs = 50;

// Runs each accepted socket's task at once on the accepting thread: the task
// only hands the socket to the poll thread.
class InlineQueue : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> fn) override { fn(); }
  void shutdown() override {}
};

void address(const sockaddr_storage& addr, socklen_t len, std::string* ip, int* port) {
  char host[NI_MAXHOST] = {0};
  char serv[NI_MAXSERV] = {0};
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&addr), len, host, sizeof host, serv, sizeof serv,
                  NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
    *ip = host;
    *port = std::atoi(serv);
  }
}

bool iequalsPrefix(std::string_view line, std::string_view name) {
  if (line.size() < name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return false;
  return true;
}

// A request of a body method that declares no body length has none: say so,
// so that the parser does not wait for the peer to close.
void declareEmptyBody(HttpServer::Connection& c);

int millisLeft(SteadyClock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return static_cast<int>(std::max<long long>(0, left));
}

// The connection as httplib's request parser reads and writes it: reads come
// from what the poll thread already received, then from the socket (each wait
// at most the read limit, all of them within the request's deadline); writes
// are gathered and sent at the end of the answer.
class ConnectionStream : public httplib::Stream {
 public:
  ConnectionStream(HttpServer::Connection& c, const HttpServer::Limits& limits)
      : c_(c), limits_(limits), deadline_(SteadyClock::now() + limits.request) {}

  bool is_readable() const override { return !c_.pending().empty() || waitFor(POLLIN, limits_.read); }
  bool is_writable() const override { return waitFor(POLLOUT, limits_.write); }

  ssize_t read(char* ptr, size_t size) override {
    if (c_.pending().empty()) {
      c_.in.clear();
      c_.pos = 0;
      const ssize_t n = receive();
      if (n <= 0) return n;
    }
    const size_t n = std::min(size, c_.pending().size());
    std::memcpy(ptr, c_.in.data() + c_.pos, n);
    c_.pos += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    out_.append(ptr, size);
    if (out_.size() >= kWriteChunk && !flush()) return -1;
    return static_cast<ssize_t>(size);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = c_.remoteIp;
    port = c_.remotePort;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = c_.localIp;
    port = c_.localPort;
  }
  socket_t socket() const override { return c_.fd; }

  bool flush() {
    size_t sent = 0;
    const auto deadline = SteadyClock::now() + limits_.write;
    while (sent < out_.size()) {
      const ssize_t n = ::send(c_.fd, out_.data() + sent, out_.size() - sent, MSG_NOSIGNAL);
      if (n > 0) {
        sent += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        pollfd p{c_.fd, POLLOUT, 0};
        if (::poll(&p, 1, millisLeft(deadline)) > 0) continue;
      }
      out_.clear();
      return false;
    }
    out_.clear();
    return true;
  }

 private:
  bool waitFor(short events, std::chrono::milliseconds limit) const {
    const int wait = std::min<int>(static_cast<int>(limit.count()), millisLeft(deadline_));
    pollfd p{c_.fd, events, 0};
    int rc;
    do {
      rc = ::poll(&p, 1, wait);
    } while (rc < 0 && errno == EINTR);
    return rc > 0;
  }

  ssize_t receive() {
    for (;;) {
      c_.in.resize(kReadChunk);
      const ssize_t n = ::recv(c_.fd, c_.in.data(), kReadChunk, 0);
      if (n >= 0) {
        c_.in.resize(static_cast<size_t>(n));
        return n;
      }
      c_.in.clear();
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
      if (!waitFor(POLLIN, limits_.read)) return -1;
    }
  }

  HttpServer::Connection& c_;
  const HttpServer::Limits& limits_;
  SteadyClock::time_point deadline_;
  std::string out_;
};

void declareEmptyBody(HttpServer::Connection& c) {
  const std::string_view pending = c.pending();
  const size_t end = pending.find("\r\n\r\n");
  if (end == std::string_view::npos) return;
  const std::string_view head = pending.substr(0, end + 2);
  const size_t space = head.find(' ');
  if (space == std::string_view::npos) return;
  const std::string_view method = head.substr(0, space);
  if (method != "POST" && method != "PUT" && method != "PATCH" && method != "DELETE") return;
  size_t line = head.find("\r\n");
  while (line != std::string_view::npos && line + 2 < head.size()) {
    const std::string_view rest = head.substr(line + 2);
    if (iequalsPrefix(rest, "content-length:") || iequalsPrefix(rest, "transfer-encoding:")) return;
    line = head.find("\r\n", line + 2);
  }
  c.in.insert(c.pos + end + 2, "Content-Length: 0\r\n");
}

}  // namespace

HttpServer::HttpServer(Limits limits) : limits_(limits) {
  if (limits_.workers <= 0) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    limits_.workers = static_cast<int>(std::clamp(cores * 4, 8u, 64u));
  }
  new_task_queue = [] { return new InlineQueue; };
  // SO_REUSEADDR only (a restart may bind over connections in TIME_WAIT);
  // without SO_REUSEPORT a port in use by a running server stays refused.
  set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  set_keep_alive_timeout(std::max<time_t>(1, limits_.idle.count() / 1000));
  set_keep_alive_max_count(1000000);
}

HttpServer::~HttpServer() { shutdown(); }

int HttpServer::bindTo(const std::string& host, int port, std::string* error) {
  int bound = 0;
  if (port == 0) {
    bound = bind_to_any_port(host);
  } else if (bind_to_port(host, port)) {
    bound = port;
  }
  if (bound <= 0) {
    // Find out why with a plain bind of the same address.
    std::string why = "the address cannot be bound";
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* result = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &result) != 0 || !result) {
      why = "the host " + host + " is not a local address";
    } else {
      const int s = ::socket(result->ai_family, result->ai_socktype, result->ai_protocol);
      int yes = 1;
      setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
      if (s >= 0 && ::bind(s, result->ai_addr, result->ai_addrlen) != 0) {
        why = errno == EADDRINUSE ? "port " + std::to_string(port) + " is already in use by another program"
                                  : std::string(std::strerror(errno));
      }
      if (s >= 0) ::close(s);
      freeaddrinfo(result);
    }
    if (error) *error = why;
    return 0;
  }
  // httplib listens with a small fixed backlog; a burst of connections must
  // wait in the queue, not be refused.
  ::listen(svr_sock_, SOMAXCONN);
  startThreads();
  return bound;
}

void HttpServer::startThreads() {
  if (threadsStarted_) return;
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.ptr = nullptr;
  epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &ev);
  threadsStarted_ = true;
  poller_ = std::thread([this] { pollLoop(); });
  for (int i = 0; i < limits_.workers; ++i) workers_.emplace_back([this] { workerLoop(); });
}

bool HttpServer::serve() { return listen_after_bind(); }

bool HttpServer::process_and_close_socket(socket_t sock) {
  if (stopping_) {
    ::close(sock);
    return false;
  }
  auto* c = new Connection;
  c->fd = sock;
  c->since = SteadyClock::now();
  fcntl(sock, F_SETFL, fcntl(sock, F_GETFL) | O_NONBLOCK);
  int yes = 1;
  setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  if (getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &len) == 0) address(addr, len, &c->remoteIp, &c->remotePort);
  len = sizeof addr;
  if (getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len) == 0) address(addr, len, &c->localIp, &c->localPort);
  {
    std::lock_guard lock(mutex_);
    all_.insert(c);
    waiting_.insert(c);
  }
  epoll_event ev{};
  ev.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
  ev.data.ptr = c;
  epoll_ctl(epoll_, EPOLL_CTL_ADD, sock, &ev);
  return true;
}

bool HttpServer::readAvailable(Connection* c) {
  c->compact();
  for (;;) {
    const size_t old = c->in.size();
    c->in.resize(old + kReadChunk);
    const ssize_t n = ::recv(c->fd, c->in.data() + old, kReadChunk, 0);
    if (n > 0) {
      c->in.resize(old + static_cast<size_t>(n));
      if (c->in.size() > kMaxHeader) return true;
      continue;
    }
    c->in.resize(old);
    if (n == 0) return false;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
}

void HttpServer::pollLoop() {
  epoll_event events[256];
  while (!stopping_) {
    const int n = epoll_wait(epoll_, events, 256, kPollTickMs);
    const auto now = SteadyClock::now();
    for (int i = 0; i < n; ++i) {
      auto* c = static_cast<Connection*>(events[i].data.ptr);
      if (!c) continue;  // the wake-up at shutdown
      if (!readAvailable(c) || (!c->headerComplete() && c->pending().size() > kMaxHeader)) {
        {
          std::lock_guard lock(mutex_);
          waiting_.erase(c);
        }
        closeConnection(c);
        continue;
      }
      if (c->headerComplete()) {
        {
          std::lock_guard lock(mutex_);
          waiting_.erase(c);
        }
        dispatch(c);
        continue;
      }
      if (!c->started && !c->pending().empty()) {
        c->started = true;
        c->since = now;
      }
      epoll_event ev{};
      ev.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
      ev.data.ptr = c;
      epoll_ctl(epoll_, EPOLL_CTL_MOD, c->fd, &ev);
    }
    // Deadlines of the waiting connections.
    std::vector<Connection*> expired;
    {
      std::lock_guard lock(mutex_);
      for (Connection* c : waiting_) {
        const auto limit = c->started ? limits_.header : limits_.idle;
        if (now - c->since >= limit) expired.push_back(c);
      }
      for (Connection* c : expired) waiting_.erase(c);
    }
    for (Connection* c : expired) closeConnection(c);
  }
  std::vector<Connection*> left;
  {
    std::lock_guard lock(mutex_);
    left.assign(waiting_.begin(), waiting_.end());
    waiting_.clear();
  }
  for (Connection* c : left) closeConnection(c);
}

void HttpServer::dispatch(Connection* c) {
  {
    std::lock_guard lock(mutex_);
    ready_.push_back(c);
  }
  work_.notify_one();
}

void HttpServer::workerLoop() {
  for (;;) {
    Connection* c = nullptr;
    {
      std::unique_lock lock(mutex_);
      work_.wait(lock, [this] { return !ready_.empty() || stopping_; });
      if (ready_.empty()) return;
      c = ready_.front();
      ready_.pop_front();
    }
    serveConnection(c);
  }
}

void HttpServer::serveConnection(Connection* c) {
  for (;;) {
    declareEmptyBody(*c);
    ConnectionStream stream(*c, limits_);
    const bool last = stopping_;
    bool closed = false;
    bool ok = process_request(stream, last, closed, nullptr);
    ok = stream.flush() && ok;
    if (!ok || closed || last || stopping_) {
      closeConnection(c);
      return;
    }
    c->compact();
    c->started = !c->pending().empty();
    c->since = SteadyClock::now();
    if (!c->headerComplete()) break;
  }
  park(c);
}

void HttpServer::park(Connection* c) {
  {
    std::lock_guard lock(mutex_);
    waiting_.insert(c);
  }
  epoll_event ev{};
  ev.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
  ev.data.ptr = c;
  epoll_ctl(epoll_, EPOLL_CTL_MOD, c->fd, &ev);
}

void HttpServer::closeConnection(Connection* c) {
  {
    std::lock_guard lock(mutex_);
    all_.erase(c);
  }
  if (epoll_ >= 0) epoll_ctl(epoll_, EPOLL_CTL_DEL, c->fd, nullptr);
  ::shutdown(c->fd, SHUT_RDWR);
  ::close(c->fd);
  delete c;
}

int HttpServer::openConnections() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(all_.size());
}

void HttpServer::shutdown() {
  if (stopping_.exchange(true)) return;
  stop();  // ends the accept loop
  if (threadsStarted_) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
    work_.notify_all();
    if (poller_.joinable()) poller_.join();
    for (auto& t : workers_) t.join();
    workers_.clear();
  }
  std::vector<Connection*> left;
  {
    std::lock_guard lock(mutex_);
    left.assign(all_.begin(), all_.end());
    ready_.clear();
    waiting_.clear();
  }
  for (Connection* c : left) closeConnection(c);
  if (epoll_ >= 0) ::close(epoll_);
  if (wake_ >= 0) ::close(wake_);
  epoll_ = wake_ = -1;
}

}  // namespace server
