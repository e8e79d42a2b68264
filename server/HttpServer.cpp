#include "HttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

namespace server {

using SteadyClock = std::chrono::steady_clock;

struct HttpServer::Connection {
  enum class Phase {
    First,    // accepted, its first request not yet whole
    Idle,     // kept alive, nothing of the next request yet
    Header,   // part of a later request's header has arrived
    Body,     // a whole header, part of its body
    Writing,  // answered: the answer waits for the peer to take it
    Closing,  // refused: the answer is sent, what the peer still sends is dropped
  };
  enum class Framing { None, Length, Chunked };

  int fd = -1;
  std::string in;  // received bytes; those before `pos` are consumed
  size_t pos = 0;
  Phase phase = Phase::First;
  SteadyClock::time_point since;  // when the phase began (accept for First)
  std::string remoteIp, localIp;
  int remotePort = 0, localPort = 0;
  // Its place in the table: its address's entry, and while it waits for a
  // whole request its neighbours in that address's waiting list.
  Peer* peer = nullptr;
  bool listed = false;
  std::uint64_t listedTurn = 0;  // when it began to wait, in the order of all connections
  Connection* older = nullptr;
  Connection* newer = nullptr;

  // The request at the front of pending(), as far as it has been examined
  // (offsets into pending()).
  size_t headerScan = 0;  // where the search for the header's end goes on
  size_t headerEnd = 0;   // just past the header's blank line; 0 until it has arrived
  Framing framing = Framing::None;
  size_t requestEnd = 0;  // with Length, as declared; with Chunked, once the last chunk is here
  size_t chunkAt = 0;     // the next chunk's size line (or trailer line)
  size_t bodyBytes = 0;   // chunk data counted so far
  bool lastChunk = false;
  bool expects = false;      // asked for 100 Continue, not yet sent
  bool budgeted = false;     // a declared body's memory is reserved (or there is none)
  bool overBudget = false;   // a chunked body found no more memory
  bool multipart = false;    // a multipart form: httplib copies its parts as they come
  size_t reserved = 0;       // body memory reserved for this request

  // The answer being sent by the poll thread, and how much of it is out.
  std::string out;
  size_t outAt = 0;
  bool closeAfterWrite = false;

  std::string_view pending() const { return std::string_view(in).substr(pos); }
  void compact() {
    if (pos == 0) return;
    in.erase(0, pos);
    pos = 0;
  }
  void nextRequest() {
    headerScan = headerEnd = requestEnd = chunkAt = bodyBytes = 0;
    framing = Framing::None;
    lastChunk = expects = budgeted = overBudget = multipart = false;
  }
};

namespace {

using Connection = HttpServer::Connection;
using Phase = Connection::Phase;

constexpr size_t kMaxHeader = 32 * 1024;
constexpr size_t kMaxHeaderFields = 100;
constexpr size_t kMaxHeaderLine = 8 * 1024;  // as httplib's own limit
constexpr size_t kMaxChunkLine = 1024;
constexpr size_t kReadChunk = 16 * 1024;
constexpr size_t kReadBudget = 1024 * 1024;  // read from one connection per event
constexpr size_t kWriteChunk = 64 * 1024;
constexpr size_t kWriteBudget = 1024 * 1024;  // written to one connection per event
constexpr int kPollTickMs = 50;
constexpr std::chrono::milliseconds kLinger{1000};  // dropping input after a refusal
// Newcomers let in beyond the total before the poll thread has closed a
// waiting connection for each: an eighth of the total (at least 16), enough
// for the bursts of connections a crowd of addresses sends at once; those
// beyond are refused, so that the table never holds more than this over the
// total.
int maxOwedPlaces(int total) { return std::max(16, total / 8); }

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

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The header's field lines (after the request line), each without its CRLF.
template <typename Fn>
void forEachField(std::string_view head, Fn fn) {
  size_t line = head.find("\r\n");
  while (line != std::string_view::npos && line + 2 < head.size()) {
    const size_t start = line + 2;
    line = head.find("\r\n", start);
    if (!fn(start, head.substr(start, (line == std::string_view::npos ? head.size() : line) - start))) return;
  }
}

// Offset (in `head`) of the first field called `name` (lower case), and its value.
std::optional<size_t> field(std::string_view head, std::string_view name, std::string_view* value) {
  std::optional<size_t> found;
  forEachField(head, [&](size_t at, std::string_view line) {
    if (line.size() > name.size() && line[name.size()] == ':' && iequalsPrefix(line, name)) {
      *value = trimmed(line.substr(name.size() + 1));
      found = at;
      return false;
    }
    return true;
  });
  return found;
}

bool fieldsFit(std::string_view head) {
  size_t count = 0;
  bool fit = true;
  forEachField(head, [&](size_t, std::string_view line) {
    fit = ++count <= kMaxHeaderFields && line.size() + 2 <= kMaxHeaderLine;
    return fit;
  });
  return fit;
}

bool parseLength(std::string_view text, size_t* length) {
  if (text.empty() || text.size() > 15) return false;
  size_t n = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
    n = n * 10 + static_cast<size_t>(ch - '0');
  }
  *length = n;
  return true;
}

int hexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

void sendAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

enum class Verdict { More, Whole, HeaderTooLarge, BodyTooLarge, BadBody, NotImplemented, UnsupportedCoding, OverBudget };

// Whether a field called `name` (lower case) has a value that `pred` accepts.
template <typename Pred>
bool anyField(std::string_view head, std::string_view name, Pred pred) {
  bool found = false;
  forEachField(head, [&](size_t, std::string_view line) {
    if (line.size() > name.size() && line[name.size()] == ':' && iequalsPrefix(line, name))
      found = pred(trimmed(line.substr(name.size() + 1)));
    return !found;
  });
  return found;
}

// The body memory a request takes for `bytes` of body in the connection's
// buffer. httplib copies the body into the request as it reads it; the
// buffer's pages go back to the system as they are read (ConnectionStream),
// and a plain body's copy is sized once, so the two together hold the body
// once. A multipart part's copy grows by doubling, though: for a moment it
// holds its old and its new room, up to the body twice.
size_t bodyShare(const Connection& c, size_t bytes) { return c.multipart ? 2 * bytes : bytes; }

// A request for several byte ranges is answered with the whole representation,
// once (a server may ignore Range): its Range fields are dropped. Answered as
// asked, a list of overlapping ranges would send the file many times over.
void dropSeveralRanges(Connection& c, size_t end) {
  std::vector<std::pair<size_t, size_t>> lines;  // offset and length with CRLF
  bool several = false;
  forEachField(c.pending().substr(0, end + 2), [&](size_t at, std::string_view line) {
    if (line.size() > 5 && line[5] == ':' && iequalsPrefix(line, "range")) {
      lines.emplace_back(at, line.size() + 2);
      several = several || line.find(',') != std::string_view::npos;
    }
    return true;
  });
  if (!several && lines.size() < 2) return;
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) c.in.erase(c.pos + it->first, it->second);
}

// The header has just arrived whole (ending at `end`, its blank line
// excluded): settles what httplib would otherwise wait for, and how the body
// is framed.
Verdict headerArrived(Connection& c, size_t end, size_t maxBody) {
  dropSeveralRanges(c, end);
  end = c.pending().find("\r\n\r\n");
  std::string_view head = c.pending().substr(0, end + 2);
  const size_t space = head.find(' ');
  const std::string_view method = head.substr(0, space == std::string_view::npos ? 0 : space);
  std::string_view value;
  const bool declared = field(head, "content-length", &value) || field(head, "transfer-encoding", &value);
  // A request of a body method that declares no body length has none: say so,
  // so that the parser does not wait for the peer to close.
  if (!declared && (method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE"))
    c.in.insert(c.pos + end + 2, "Content-Length: 0\r\n");
  // An Expect is answered by the server (100 Continue once the body's memory
  // is reserved, while the body is awaited); the field is renamed so that
  // httplib does not answer it again.
  if (const auto at = field(c.pending().substr(0, end + 2), "expect", &value)) {
    c.in.insert(c.pos + *at, "X-Answered-");
    c.expects = true;
  }
  const std::string_view p = c.pending();
  c.headerEnd = p.find("\r\n\r\n") + 4;
  head = p.substr(0, c.headerEnd - 2);

  // httplib would decode a compressed body into memory of no bound (a few
  // MB of zeros make gigabytes): no operation takes one, so it is refused
  // before any of it is read.
  if (anyField(head, "content-encoding", [](std::string_view v) { return !(v.size() == 8 && iequalsPrefix(v, "identity")); }))
    return Verdict::UnsupportedCoding;
  // Any Content-Type field counts: httplib may take either of two.
  c.multipart = anyField(head, "content-type", [](std::string_view v) { return iequalsPrefix(v, "multipart/form-data"); });

  if (field(head, "transfer-encoding", &value)) {
    if (value.size() == 7 && iequalsPrefix(value, "chunked")) {
      c.framing = Connection::Framing::Chunked;
      c.chunkAt = c.headerEnd;
    } else {
      // No other coding is understood: its body's end cannot be found, so the
      // request is refused before any of it is read.
      return Verdict::NotImplemented;
    }
  } else if (field(head, "content-length", &value)) {
    size_t length = 0;
    if (!parseLength(value, &length)) return Verdict::BadBody;
    if (length > maxBody) return Verdict::BodyTooLarge;
    c.framing = Connection::Framing::Length;
    c.requestEnd = c.headerEnd + length;
  } else {
    c.framing = Connection::Framing::None;
    c.requestEnd = c.headerEnd;
  }
  return Verdict::More;
}

// How far the chunks of a chunked body have arrived.
Verdict chunksArrived(Connection& c, size_t maxBody) {
  std::string_view p = c.pending();
  for (;;) {
    const size_t eol = p.find("\r\n", c.chunkAt);
    if (eol == std::string_view::npos) return p.size() - c.chunkAt > kMaxChunkLine ? Verdict::BadBody : Verdict::More;
    if (c.lastChunk) {  // trailer fields, up to a blank line
      if (eol == c.chunkAt) {
        c.requestEnd = eol + 2;
        return Verdict::Whole;
      }
      if (eol - c.chunkAt > kMaxHeaderLine) return Verdict::HeaderTooLarge;
      // Dropped: httplib takes a blank line only after the last chunk, and no
      // operation reads trailer fields.
      c.in.erase(c.pos + c.chunkAt, eol + 2 - c.chunkAt);
      p = c.pending();
      continue;
    }
    const std::string_view line = p.substr(c.chunkAt, eol - c.chunkAt);
    size_t size = 0, digits = 0;
    for (; digits < line.size() && hexDigit(line[digits]) >= 0; ++digits) {
      size = size * 16 + static_cast<size_t>(hexDigit(line[digits]));
      if (size > maxBody - c.bodyBytes) return Verdict::BodyTooLarge;
    }
    if (digits == 0) return Verdict::BadBody;
    if (size == 0) {
      c.lastChunk = true;
      c.chunkAt = eol + 2;
      continue;
    }
    const size_t next = eol + 2 + size + 2;
    if (p.size() < next) return Verdict::More;
    if (p.substr(next - 2, 2) != "\r\n") return Verdict::BadBody;
    c.bodyBytes += size;
    c.chunkAt = next;
  }
}

// Whether the request at the front of the connection's input has arrived
// whole, or why it is refused.
Verdict examine(Connection& c, size_t maxBody) {
  if (c.headerEnd == 0) {
    const std::string_view p = c.pending();
    const size_t end = p.find("\r\n\r\n", c.headerScan >= 3 ? c.headerScan - 3 : 0);
    if (end == std::string_view::npos) {
      c.headerScan = p.size();
      return p.size() > kMaxHeader ? Verdict::HeaderTooLarge : Verdict::More;
    }
    if (end + 4 > kMaxHeader || !fieldsFit(p.substr(0, end + 2))) return Verdict::HeaderTooLarge;
    const Verdict v = headerArrived(c, end, maxBody);
    if (v != Verdict::More) return v;
  }
  if (c.framing == Connection::Framing::Chunked) {
    const Verdict v = chunksArrived(c, maxBody);
    // Chunk framing may take more room than the data it frames, within reason.
    if (v == Verdict::More && c.pending().size() > c.headerEnd + 2 * maxBody + kMaxHeader) return Verdict::BodyTooLarge;
    return v;
  }
  return c.pending().size() >= c.requestEnd ? Verdict::Whole : Verdict::More;
}

int millisLeft(SteadyClock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return static_cast<int>(std::max<long long>(0, left));
}

// What httplib reads and writes while a worker serves one request: it reads
// the request the poll thread has framed, and nothing beyond it (never the
// socket), and its answer is gathered in the connection's output for the
// caller to send.
class ConnectionStream : public httplib::Stream {
 public:
  explicit ConnectionStream(HttpServer::Connection& c) : c_(c) {}

  bool is_readable() const override { return left() > 0; }
  bool is_writable() const override { return true; }

  ssize_t read(char* ptr, size_t size) override {
    const size_t n = std::min(size, left());
    std::memcpy(ptr, c_.in.data() + c_.pos, n);
    c_.pos += n;
    dropRead();
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    c_.out.append(ptr, size);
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

 private:
  size_t left() const { return std::min(c_.in.size(), c_.requestEnd) - std::min(c_.pos, c_.requestEnd); }

  // httplib copies a body into its request as it reads it: the whole pages of
  // the buffer it has read are given back to the system meanwhile, so that
  // the body is not held twice. Nothing reads those bytes again (what follows
  // the request is moved to the front of the buffer from pages not dropped);
  // the page where the buffer's block begins is kept for the allocator's own
  // use.
  void dropRead() {
    if (c_.in.capacity() < kDropFrom || c_.pos < dropped_ + kDropStep) return;
    static const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<uintptr_t>(c_.in.data());
    const uintptr_t from = (start + std::max<size_t>(dropped_, 1) + page - 1) / page * page;
    const uintptr_t to = (start + c_.pos) / page * page;
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    dropped_ = to - start;
  }

  static constexpr size_t kDropFrom = 1024 * 1024;
  static constexpr size_t kDropStep = 256 * 1024;

  HttpServer::Connection& c_;
  size_t dropped_ = 0;  // the buffer's pages up to here are given back
};

// Sends what the socket takes of the connection's output now, up to `budget`
// bytes. False when the peer is gone.
bool sendOutput(Connection& c, size_t budget) {
  while (c.outAt < c.out.size() && budget > 0) {
    const size_t size = std::min(c.out.size() - c.outAt, budget);
    const ssize_t n = ::send(c.fd, c.out.data() + c.outAt, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      c.outAt += static_cast<size_t>(n);
      budget -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
  return true;
}

// At shutdown only: the answer of a request that was in progress is sent
// before its connection closes, waiting up to `limit` for the peer.
void sendOutputBefore(Connection& c, std::chrono::milliseconds limit) {
  const auto deadline = SteadyClock::now() + limit;
  while (sendOutput(c, c.out.size()) && c.outAt < c.out.size()) {
    pollfd p{c.fd, POLLOUT, 0};
    if (::poll(&p, 1, millisLeft(deadline)) <= 0) return;
  }
}

const char* refusalText(int status) {
  switch (status) {
    case 413: return "HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    case 431: return "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    case 501: return "HTTP/1.1 501 Not Implemented\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    case 415: return "HTTP/1.1 415 Unsupported Media Type\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    case 503:
      return "HTTP/1.1 503 Service Unavailable\r\nRetry-After: 2\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    default: return "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  }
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
  set_payload_max_length(limits_.maxBody);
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
  bool owed = false;
  {
    std::lock_guard lock(mutex_);
    Peer& peer = peers_[c->remoteIp];
    // A full table lets the newcomer in when a connection waiting for a whole
    // request can make room for it; the poll thread closes that one (it owns
    // waiting connections, and may be reading this one's neighbours now).
    const bool full = static_cast<int>(all_.size()) >= limits_.total;
    if (peer.open >= limits_.perPeer || (full && (listed_ <= evictions_ || evictions_ >= maxOwedPlaces(limits_.total)))) {
      if (peer.open == 0) peers_.erase(c->remoteIp);
      ::close(sock);
      delete c;
      return false;
    }
    if (full) {
      ++evictions_;
      owed = true;
    }
    ++peer.open;
    c->peer = &peer;
    all_.insert(c);
    waiting_.insert(c);
    listWaiting(c);
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
    ev.data.ptr = c;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, sock, &ev);
  }
  if (owed) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
  }
  return true;
}

void HttpServer::listWaiting(Connection* c) {
  if (c->listed || !c->peer) return;
  Peer& p = *c->peer;
  c->listed = true;
  c->listedTurn = ++listings_;
  c->older = p.newest;
  c->newer = nullptr;
  (p.newest ? p.newest->newer : p.oldest) = c;
  p.newest = c;
  ++listed_;
}

void HttpServer::unlistWaiting(Connection* c) {
  if (!c->listed) return;
  Peer& p = *c->peer;
  (c->older ? c->older->newer : p.oldest) = c->newer;
  (c->newer ? c->newer->older : p.newest) = c->older;
  c->older = c->newer = nullptr;
  c->listed = false;
  --listed_;
}

// The longest waiting connection of the address holding the most connections
// (of those with one waiting); between addresses holding as many, the one
// waiting longest. A connection just accepted that has sent nothing yet is
// passed over while others can make room: its request is most likely on its
// way, and an address with a few requests in flight at once would otherwise
// lose them to a crowd of addresses holding one connection each. What a
// connection has sent may still lie unread in its socket (room is made after
// each turn of the poll loop, before the events of connections just accepted
// are taken), so the socket is asked too before a connection counts as
// silent. One look at each address: there are no more of them than
// connections, and the look is only made when the table is full.
Connection* HttpServer::evictionVictim() {
  const auto now = SteadyClock::now();
  const auto settling = [this, now](const Connection* c) {
    if (c->phase != Phase::First || !c->in.empty() || now - c->since >= limits_.firstBytesGrace) return false;
    int unread = 0;
    return ::ioctl(c->fd, FIONREAD, &unread) == 0 && unread == 0;
  };
  for (const bool passOverNew : {true, false}) {
    const Peer* best = nullptr;
    Connection* victim = nullptr;
    for (const auto& [ip, p] : peers_) {
      Connection* c = p.oldest;
      while (passOverNew && c && settling(c)) c = c->newer;
      if (!c) continue;
      if (!best || p.open > best->open || (p.open == best->open && c->listedTurn < victim->listedTurn)) {
        best = &p;
        victim = c;
      }
    }
    if (victim) return victim;
  }
  return nullptr;
}

void HttpServer::makeRoom() {
  for (;;) {
    Connection* victim = nullptr;
    {
      std::lock_guard lock(mutex_);
      // Connections that closed meanwhile may have made room already.
      if (evictions_ > 0 && static_cast<int>(all_.size()) > limits_.total) victim = evictionVictim();
      if (!victim) {
        evictions_ = 0;
        return;
      }
      --evictions_;
      unlistWaiting(victim);
      waiting_.erase(victim);
    }
    closeConnection(victim);
  }
}

bool HttpServer::readAvailable(Connection* c) {
  c->compact();
  // A request holds its header, its body and the chunk framing of that, and
  // little more: what lies beyond waits in the socket. A chunked body is read
  // only as far as body memory can be reserved for it. Each call reads a
  // bounded amount, so that one fast sender cannot hold the poll thread (epoll
  // reports the rest again).
  for (size_t budget = kReadBudget; budget > 0;) {
    size_t limit = c->in.size() + kReadChunk;  // what `in` may hold after this read
    if (c->phase == Phase::Closing) {
      // dropped as it comes
    } else if (c->headerEnd == 0) {
      limit = kMaxHeader + kReadChunk;
    } else if (c->framing == Connection::Framing::Chunked) {
      limit = std::min(limit, c->headerEnd + 2 * limits_.maxBody + kMaxHeader + kReadChunk);
      if (limit > c->in.size() && !reserve(c, bodyShare(*c, limit - c->headerEnd))) {
        c->overBudget = true;
        return true;
      }
    } else {
      limit = c->requestEnd + kReadChunk;
    }
    if (c->in.size() >= limit) break;
    const size_t old = c->in.size();
    const size_t room = std::min(kReadChunk, limit - old);
    c->in.resize(old + room);
    const ssize_t n = ::recv(c->fd, c->in.data() + old, room, 0);
    if (n > 0) {
      c->in.resize(old + static_cast<size_t>(n));
      if (c->phase == Phase::Closing) c->in.clear();
      budget -= std::min(budget, static_cast<size_t>(n));
      continue;
    }
    c->in.resize(old);
    if (n == 0) return false;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
  return true;
}

bool HttpServer::reserve(Connection* c, size_t bytes) {
  if (bytes <= c->reserved) return true;
  const size_t more = bytes - c->reserved;
  std::lock_guard lock(mutex_);
  size_t& fromPeer = bodyMemoryPerPeer_[c->remoteIp];
  if (fromPeer + more > limits_.bodyMemoryPerPeer || bodyMemory_ + more > limits_.bodyMemory) {
    if (fromPeer == 0) bodyMemoryPerPeer_.erase(c->remoteIp);
    return false;
  }
  fromPeer += more;
  bodyMemory_ += more;
  c->reserved = bytes;
  return true;
}

void HttpServer::release(Connection* c) {
  if (c->reserved == 0) return;
  std::lock_guard lock(mutex_);
  const auto it = bodyMemoryPerPeer_.find(c->remoteIp);
  if (it != bodyMemoryPerPeer_.end() && (it->second -= std::min(it->second, c->reserved)) == 0)
    bodyMemoryPerPeer_.erase(it);
  bodyMemory_ -= std::min(bodyMemory_, c->reserved);
  c->reserved = 0;
}

void HttpServer::advance(Connection* c) {
  if (c->phase == Phase::Idle && !c->pending().empty()) {
    c->phase = Phase::Header;
    c->since = SteadyClock::now();
  }
  Verdict verdict = c->overBudget ? Verdict::OverBudget : examine(*c, limits_.maxBody);
  if ((verdict == Verdict::More || verdict == Verdict::Whole) && c->headerEnd != 0 && !c->budgeted) {
    // A declared body's memory is reserved whole before any of it is read
    // (a chunked one's as it comes).
    c->budgeted = true;
    if (c->framing == Connection::Framing::Length) {
      if (!reserve(c, bodyShare(*c, c->requestEnd - c->headerEnd))) verdict = Verdict::OverBudget;
      else c->in.reserve(c->requestEnd + kReadChunk);
    }
  }
  if (verdict == Verdict::More && c->expects) {
    c->expects = false;
    sendAll(c->fd, "HTTP/1.1 100 Continue\r\n\r\n");
  }
  switch (verdict) {
    case Verdict::Whole:
      {
        std::lock_guard lock(mutex_);
        waiting_.erase(c);
      }
      dispatch(c);
      return;
    case Verdict::More:
      if (c->headerEnd != 0 && c->phase != Phase::Body) {
        c->phase = Phase::Body;
        c->since = SteadyClock::now();
      }
      break;
    case Verdict::HeaderTooLarge:
      refuse(c, 431);
      break;
    case Verdict::BodyTooLarge:
      refuse(c, 413);
      break;
    case Verdict::BadBody:
      refuse(c, 400);
      break;
    case Verdict::NotImplemented:
      refuse(c, 501);
      break;
    case Verdict::UnsupportedCoding:
      refuse(c, 415);
      break;
    case Verdict::OverBudget:
      refuse(c, 503);
      break;
  }
  park(c);
}

void HttpServer::refuse(Connection* c, int status) {
  release(c);
  sendAll(c->fd, refusalText(status));
  ::shutdown(c->fd, SHUT_WR);
  c->phase = Phase::Closing;
  c->since = SteadyClock::now();
  c->in.clear();
  c->in.shrink_to_fit();
  c->pos = 0;
}

void HttpServer::pollLoop() {
  epoll_event events[256];
  auto lastScan = SteadyClock::now();
  while (!stopping_) {
    const int n = epoll_wait(epoll_, events, 256, kPollTickMs);
    for (int i = 0; i < n; ++i) {
      auto* c = static_cast<Connection*>(events[i].data.ptr);
      if (!c) {  // the wake-up at shutdown, or for a newcomer owed a place
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = ::read(wake_, &count, sizeof count);
        continue;
      }
      if (c->phase == Phase::Writing) {
        if (!sendOutput(*c, kWriteBudget)) {
          closeConnection(c);
        } else if (c->outAt < c->out.size()) {
          park(c);
        } else {
          {
            std::lock_guard lock(mutex_);
            waiting_.erase(c);
          }
          answerSent(c);
        }
        continue;
      }
      if (!readAvailable(c)) {
        closeConnection(c);
        continue;
      }
      if (c->phase == Phase::Closing) {
        park(c);
        continue;
      }
      advance(c);
    }
    makeRoom();
    // Deadlines of the waiting connections, once a tick.
    const auto now = SteadyClock::now();
    if (now - lastScan < std::chrono::milliseconds(kPollTickMs)) continue;
    lastScan = now;
    std::vector<Connection*> expired;
    {
      std::lock_guard lock(mutex_);
      for (Connection* c : waiting_) {
        SteadyClock::time_point deadline;
        switch (c->phase) {
          case Phase::First:
          case Phase::Header:
            deadline = c->since + limits_.header;
            break;
          case Phase::Idle:
            deadline = c->since + limits_.idle;
            break;
          case Phase::Body: {
            const size_t received = c->pending().size() - std::min(c->pending().size(), c->headerEnd);
            deadline = c->since + limits_.body +
                       std::chrono::milliseconds(received * 1000 / std::max<size_t>(1, limits_.bodyRate));
            break;
          }
          case Phase::Writing:
            deadline = c->since + limits_.write +
                       std::chrono::milliseconds(c->outAt * 1000 / std::max<size_t>(1, limits_.bodyRate));
            break;
          case Phase::Closing:
            deadline = c->since + kLinger;
            break;
        }
        if (now >= deadline) expired.push_back(c);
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
    unlistWaiting(c);  // a whole request: no newcomer takes its place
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
  ConnectionStream stream(*c);
  const bool last = stopping_;
  bool closed = false;
  // A plain body's copy in the request gets its whole room at once: grown by
  // doubling as httplib appends to it, it would hold up to twice the body, and
  // for a moment its old room beside the new.
  const size_t bodySize = c->framing == Connection::Framing::Length    ? c->requestEnd - c->headerEnd
                          : c->framing == Connection::Framing::Chunked ? c->bodyBytes
                                                                       : 0;
  const std::function<void(httplib::Request&)> setup = [bodySize, multipart = c->multipart](httplib::Request& req) {
    if (!multipart && bodySize > 0) req.body.reserve(bodySize);
  };
  const bool ok = process_request(stream, last, closed, setup);
  // The request and its copies of the body are gone: their memory is free.
  release(c);
  c->closeAfterWrite = !ok || closed || last;
  c->pos = std::max(c->pos, std::min(c->requestEnd, c->in.size()));
  c->compact();
  // The room a large body took is not kept for the next request.
  if (c->in.capacity() > kMaxHeader + kReadChunk) c->in.shrink_to_fit();
  c->nextRequest();
  if (stopping_) {
    sendOutputBefore(*c, limits_.write);
    closeConnection(c);
    return;
  }
  // The worker sends what the socket takes at once; the rest is the poll
  // thread's to send as the peer reads, so that a peer that does not read
  // holds no worker.
  if (!sendOutput(*c, c->out.size())) {
    closeConnection(c);
    return;
  }
  if (c->outAt < c->out.size()) {
    c->phase = Phase::Writing;
    c->since = SteadyClock::now();
    park(c);
    return;
  }
  answerSent(c);
}

void HttpServer::answerSent(Connection* c) {
  c->out.clear();
  if (c->out.capacity() > kWriteChunk) c->out.shrink_to_fit();
  c->outAt = 0;
  if (c->closeAfterWrite) {
    closeConnection(c);
    return;
  }
  // The next request, if one is here already, waits its turn behind those of
  // other connections.
  c->phase = c->pending().empty() ? Phase::Idle : Phase::Header;
  c->since = SteadyClock::now();
  advance(c);
}

void HttpServer::park(Connection* c) {
  // Under the lock, so that the deadline scan cannot close the connection
  // between its return to the waiting set and its return to epoll.
  std::lock_guard lock(mutex_);
  waiting_.insert(c);
  // Waiting for a request (or what is left of one) again, it may make room
  // for a newcomer; an answer on its way does not.
  if (c->phase == Phase::Writing) unlistWaiting(c);
  else listWaiting(c);
  epoll_event ev{};
  ev.events = (c->phase == Phase::Writing ? EPOLLOUT : EPOLLIN | EPOLLRDHUP) | EPOLLONESHOT;
  ev.data.ptr = c;
  epoll_ctl(epoll_, EPOLL_CTL_MOD, c->fd, &ev);
}

void HttpServer::closeConnection(Connection* c) {
  release(c);
  {
    std::lock_guard lock(mutex_);
    waiting_.erase(c);
    all_.erase(c);
    unlistWaiting(c);
    if (c->peer && --c->peer->open <= 0) peers_.erase(c->remoteIp);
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
