// The HTTP transfer engine: libcurl's multi interface driven by Qt's event
// loop (see http/CurlTransfer.h for what a transfer promises). Built as a
// module of its own (orvane_curl.so) so that libcurl, OpenSSL and the
// libraries they pull in are mapped and relocated only when the app's first
// request goes out, not before its first frame (http/TransferEngine.h).
#include "http/TransferEngine.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

#include <curl/curl.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace http {
namespace {

class Multi;

// How every store verifies, as curl sets its own: the authorities trusted come
// first when a chain is built, and a certificate in the store ends a chain
// even when it is not self-signed.
constexpr unsigned long kVerifyFlags = X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN;

// The system's certificate authorities, from where curl reads them by default
// (its CA file and folder), read once for the process and shared by every
// connection: curl would read and parse the whole file again for each one,
// some 40 ms of the main thread. The reading runs on a thread of its own,
// begun by the first https transfer; the store is used on the main thread
// only once it is read.
class SystemAuthorities {
 public:
  SystemAuthorities(QByteArray file, QByteArray folder) : file_(std::move(file)), folder_(std::move(folder)) {}
  SystemAuthorities(const SystemAuthorities&) = delete;
  SystemAuthorities& operator=(const SystemAuthorities&) = delete;
  ~SystemAuthorities() {
    if (reader_.joinable()) reader_.join();
    if (store_) X509_STORE_free(store_);
  }

  // Begins reading them on a thread of its own, unless that has begun;
  // `read` then runs on that thread once they are read.
  void prepare(std::function<void()> read) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (begun_) return;
    begun_ = true;
    reader_ = std::thread([this, read = std::move(read)] {
      X509_STORE* store = readStore();
      {
        std::lock_guard<std::mutex> lock(mutex_);
        store_ = store;
        done_ = true;
      }
      readCondition_.notify_all();
      read();
    });
  }

  bool isRead() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return done_;
  }

  // The store; null when the system's authorities could not be read. Waits
  // for a reading under way, or reads them here when none began: only for a
  // redirect from http to https that nothing foresaw.
  X509_STORE* store() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!begun_) {
      begun_ = true;
      lock.unlock();
      X509_STORE* store = readStore();
      lock.lock();
      store_ = store;
      done_ = true;
    }
    readCondition_.wait(lock, [this] { return done_; });
    return store_;
  }

  // The folder of authorities looked up by name, as curl does by default.
  const QByteArray& folder() const { return folder_; }

 private:
  X509_STORE* readStore() const {
    X509_STORE* store = X509_STORE_new();
    if (!store) return nullptr;
    X509_STORE_set_flags(store, kVerifyFlags);
    if ((!file_.isEmpty() && X509_STORE_load_file(store, file_.constData()) != 1) ||
        (!folder_.isEmpty() && X509_STORE_load_path(store, folder_.constData()) != 1)) {
      X509_STORE_free(store);
      return nullptr;
    }
    return store;
  }

  const QByteArray file_;
  const QByteArray folder_;
  mutable std::mutex mutex_;
  std::condition_variable readCondition_;
  bool begun_ = false;
  bool done_ = false;
  X509_STORE* store_ = nullptr;
  std::thread reader_;
};

// Adds the certificates and revocation lists in `pem` to `store`, as
// X509_STORE_load_file() would from a file holding it: false when there is
// none, or one that does not read.
bool addPem(X509_STORE* store, const QByteArray& pem) {
  BIO* text = BIO_new_mem_buf(pem.constData(), int(pem.size()));
  if (!text) return false;
  STACK_OF(X509_INFO)* items = PEM_X509_INFO_read_bio(text, nullptr, nullptr, nullptr);
  BIO_free(text);
  if (!items) return false;
  int added = 0;
  bool ok = true;
  for (int i = 0; ok && i < sk_X509_INFO_num(items); ++i) {
    const X509_INFO* item = sk_X509_INFO_value(items, i);
    if (item->x509) {
      ok = X509_STORE_add_cert(store, item->x509) == 1;
      ++added;
    }
    if (ok && item->crl) {
      ok = X509_STORE_add_crl(store, item->crl) == 1;
      ++added;
    }
  }
  sk_X509_INFO_pop_free(items, X509_INFO_free);
  return ok && added > 0;
}

// A store of the system's authorities and those in `pem`, the text of a PEM
// file: the system's certificates are shared, not read again. Null when the
// text holds no certificate or one that does not read.
X509_STORE* withExtraAuthorities(X509_STORE* system, const QByteArray& folder, const QByteArray& pem) {
  X509_STORE* store = X509_STORE_new();
  if (!store) return nullptr;
  X509_STORE_set_flags(store, kVerifyFlags);
  bool ok = X509_STORE_lock(system) == 1;
  if (ok) {
    const STACK_OF(X509_OBJECT)* objects = X509_STORE_get0_objects(system);
    for (int i = 0; ok && i < sk_X509_OBJECT_num(objects); ++i) {
      X509_OBJECT* object = sk_X509_OBJECT_value(objects, i);
      if (X509* certificate = X509_OBJECT_get0_X509(object))
        ok = X509_STORE_add_cert(store, certificate) == 1;
      else if (X509_CRL* revoked = X509_OBJECT_get0_X509_CRL(object))
        ok = X509_STORE_add_crl(store, revoked) == 1;
    }
    X509_STORE_unlock(system);
  }
  ok = ok && (folder.isEmpty() || X509_STORE_load_path(store, folder.constData()) == 1) && addPem(store, pem);
  if (ok) return store;
  X509_STORE_free(store);
  return nullptr;
}

// One request in flight. Owned by the Multi; deleted (later) once done.
class Transfer : public QObject {
 public:
  Transfer(Multi* multi, std::function<void(const CurlTransfer::Result&)> done);
  ~Transfer() override;

  quint64 id = 0;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  QByteArray url;
  QByteArray method;
  QByteArray requestBody;
  QByteArray caFile;
  qint64 maxBodyBytes = 0;
  // Goes over https from its first hop: given to curl from the event loop,
  // once the system's authorities are read (Multi::add()).
  bool secure = false;
  curl_off_t lastUp = -1;
  curl_off_t lastDown = -1;
  // The time-out counts from the last progress: `idle` runs for the whole
  // time-out and, when it ends, runs again for what is left since
  // `progressAtMs` instead of being restarted at every sign of progress.
  int timeoutMs = 0;
  qint64 progressAtMs = 0;
  QTimer idle;
  // Ends the transfer at its deadline, however it is going.
  QTimer deadline;
  qint64 deadlineMs = 0;
  // A hop of the redirect chain went over https; no later hop may go over http.
  bool sawHttps = false;
  QString refusal;  // why a hop was refused before its request went out
  bool ended = false;  // curl is done with it; only the delivery is left
  CurlTransfer::Result result;
  std::function<void(const CurlTransfer::Result&)> done;
  char errorText[CURL_ERROR_SIZE] = {};
};

// The notifiers watching one of curl's sockets. Kept once curl is done with
// the socket and handed to the next one (each operation has a connection of
// its own, so a socket is made and closed for every request).
struct SocketWatch {
  QSocketNotifier* read = nullptr;
  QSocketNotifier* write = nullptr;
  curl_socket_t socket = CURL_SOCKET_BAD;
  int wanted = 0;  // what curl last asked to watch for (CURL_POLL_IN, _OUT, _INOUT)
  Transfer* transfer = nullptr;  // whose connection it is; null once that one is done
};

// The process's curl multi handle, living on the main thread.
class Multi : public QObject {
 public:
  static Multi& shared() {
    static QPointer<Multi> instance;
    if (!instance) instance = new Multi();
    return *instance;
  }

  ~Multi() override {
    authorities_.reset();  // waits for a reading under way
    waiting_.clear();
    for (const ExtraStore& e : extraStores_) X509_STORE_free(e.store);
    for (Transfer* t : std::vector<Transfer*>(transfers_.begin(), transfers_.end())) {
      curl_multi_remove_handle(multi_, t->easy);
      delete t;
    }
    curl_multi_cleanup(multi_);
    closeSockets();
    for (SocketWatch* w : spareWatches_) delete w;  // the notifiers are children of this
  }

  // Takes a transfer just started. One over http goes to curl at once (and
  // kick() lets curl begin it). One over https goes to curl from the event
  // loop (handOut()), once the system's authorities are read (on their own
  // thread, the first time): its connection's TLS set-up and first flight
  // cost the main thread about a millisecond, never spent inside start(),
  // and thirty started together are spread over the event loop's passes.
  // The transfer's time-outs count meanwhile.
  void add(Transfer* t) {
    transfers_.insert(t);
    if (!t->secure) {
      hand(t);
      return;
    }
    waiting_.push_back(t);
    if (authorities_->isRead()) {
      scheduleHandOut();
      return;
    }
    authorities_->prepare([this] { QMetaObject::invokeMethod(this, [this] { handOut(); }, Qt::QueuedConnection); });
  }

  // The authorities a connection trusts, a reference of its own; null when
  // they cannot be read. The system's (see SystemAuthorities::store()) and,
  // when `extra` names a PEM file, those in it too. The file is read for
  // every connection, as it is then; the store made from it is kept for the
  // next connection that finds the same bytes in it (parsing certificates is
  // what costs, not reading a small file).
  X509_STORE* authoritiesFor(const QByteArray& extra) {
    X509_STORE* system = authorities_->store();
    if (!system) return nullptr;
    if (extra.isEmpty()) return X509_STORE_up_ref(system) == 1 ? system : nullptr;
    QFile file(QString::fromLocal8Bit(extra));
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    const QByteArray contents = file.readAll();
    file.close();
    auto kept = std::find_if(extraStores_.begin(), extraStores_.end(),
                             [&](const ExtraStore& e) { return e.file == extra; });
    if (kept != extraStores_.end() && kept->contents != contents) {
      X509_STORE_free(kept->store);
      extraStores_.erase(kept);
      kept = extraStores_.end();
    }
    if (kept == extraStores_.end()) {
      X509_STORE* store = withExtraAuthorities(system, authorities_->folder(), contents);
      if (!store) return nullptr;
      if (extraStores_.size() >= kKeptExtraStores) {
        X509_STORE_free(extraStores_.front().store);
        extraStores_.erase(extraStores_.begin());
      }
      extraStores_.push_back({extra, contents, store});
      kept = extraStores_.end() - 1;
    }
    return X509_STORE_up_ref(kept->store) == 1 ? kept->store : nullptr;
  }

  // Ends a transfer that has not finished (time-out).
  void fail(Transfer* t, const QString& error, bool timedOut) {
    if (!transfers_.contains(t) || t->ended) return;
    t->result.timedOut = timedOut;
    t->result.error = error;
    t->result.complete = false;
    if (!stopWaiting(t)) curl_multi_remove_handle(multi_, t->easy);
    settle();
    readStatus(t);
    deliver(t);
  }

  // Ends a transfer whose deadline came.
  void expire(Transfer* t) {
    fail(t, QStringLiteral("The request did not end within %1 ms.").arg(t->deadlineMs), true);
  }

  void cancel(quint64 id) {
    for (Transfer* t : transfers_) {
      if (t->id != id) continue;
      transfers_.remove(t);
      t->idle.stop();
      t->deadline.stop();
      forget(t);
      t->done = nullptr;
      if (!stopWaiting(t)) curl_multi_remove_handle(multi_, t->easy);
      settle();
      t->deleteLater();
      return;
    }
  }

  // Curl's sockets are closed on the event loop's next pass, not before the
  // reply is delivered: tearing down a TCP connection is among the dearest
  // steps of a request, and the reply need not wait for it.
  static int onCloseSocket(void* userp, curl_socket_t s) {
    auto* self = static_cast<Multi*>(userp);
    self->closing_.push_back(s);
    if (!self->closeQueued_) {
      self->closeQueued_ = true;
      QMetaObject::invokeMethod(self, [self] { self->closeSockets(); }, Qt::QueuedConnection);
    }
    return 0;
  }

  qint64 nowMs() const { return clock_.elapsed(); }

  // Ends a transfer whose time-out ran out since its last progress, or waits
  // for what is left of it.
  void checkIdle(Transfer* t) {
    const qint64 quietMs = nowMs() - t->progressAtMs;
    if (quietMs < t->timeoutMs) {
      t->idle.start(int(t->timeoutMs - quietMs));
      return;
    }
    fail(t, QStringLiteral("The request timed out."), true);
  }

  // Lets curl begin a transfer just added (and anything else due) at once
  // rather than on the event loop's next pass. What ends meanwhile is
  // delivered from the event loop, never from inside start().
  void kick() {
    ++kicking_;
    act(CURL_SOCKET_TIMEOUT, 0);
    --kicking_;
  }

 private:
  Multi() : QObject(QCoreApplication::instance()) {
    clock_.start();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &Multi::onSocket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &Multi::onTimer);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
    // Where curl itself would read the system's authorities for a connection.
    CURL* easy = curl_easy_init();
    const char* file = nullptr;
    const char* folder = nullptr;
    curl_easy_getinfo(easy, CURLINFO_CAINFO, &file);
    curl_easy_getinfo(easy, CURLINFO_CAPATH, &folder);
    authorities_ = std::make_unique<SystemAuthorities>(QByteArray(file), QByteArray(folder));
    curl_easy_cleanup(easy);
  }

  // Gives the transfer to curl.
  void hand(Transfer* t) {
    const CURLMcode code = curl_multi_add_handle(multi_, t->easy);
    if (code != CURLM_OK) {
      const QString error = QString::fromUtf8(curl_multi_strerror(code));
      QMetaObject::invokeMethod(this, [this, t, error] { fail(t, error, false); }, Qt::QueuedConnection);
    }
  }

  // Takes the transfer off the list of those waiting for the authorities;
  // false when it was not on it (curl has it).
  bool stopWaiting(Transfer* t) {
    const auto it = std::find(waiting_.begin(), waiting_.end(), t);
    if (it == waiting_.end()) return false;
    waiting_.erase(it);
    return true;
  }

  // Gives the waiting https transfers to curl in the order they were
  // started, each begun at once, as many as this pass of the event loop has
  // room for; the rest on the next pass.
  void handOut() {
    handOutQueued_ = false;
    if (waiting_.empty()) return;
    if (passSpent()) {
      scheduleHandOut();
      return;
    }
    do {
      Transfer* t = waiting_.front();
      waiting_.erase(waiting_.begin());
      hand(t);
      act(CURL_SOCKET_TIMEOUT, 0);  // may deliver, and a handler may start or cancel transfers
    } while (!waiting_.empty() && !passSpent());
    if (!waiting_.empty()) scheduleHandOut();
  }

  void scheduleHandOut() {
    if (handOutQueued_) return;
    handOutQueued_ = true;
    QMetaObject::invokeMethod(this, [this] { handOut(); }, Qt::QueuedConnection);
  }

  // Whether curl has had its share of this pass of the event loop: a pass
  // that has given it kPassBudgetMs leaves sockets that are ready, and https
  // transfers waiting to begin, to the next pass. A socket left is still
  // ready then, so its notifier fires again; the first piece of work of a
  // pass always runs. (A TLS handshake's steps cost the main thread up to a
  // few milliseconds each; thirty connections whose peers answer at once
  // would otherwise be worked through in one long pass.)
  bool passSpent() {
    if (passOpen_) return passClock_.elapsed() >= kPassBudgetMs;
    // The pass ends when the event loop next wakes up or is about to wait.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) return false;
    passOpen_ = true;
    passClock_.start();
    passEnds_[0] = connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] { endPass(); });
    passEnds_[1] = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { endPass(); });
    return false;
  }

  void endPass() {
    passOpen_ = false;
    for (QMetaObject::Connection& end : passEnds_) disconnect(end);
  }

  static int onSocket(CURL* easy, curl_socket_t s, int what, void* userp, void* socketp) {
    auto* self = static_cast<Multi*>(userp);
    auto* watch = static_cast<SocketWatch*>(socketp);
    if (what == CURL_POLL_REMOVE) {
      if (watch) {
        self->releaseWatch(watch);
        curl_multi_assign(self->multi_, s, nullptr);
      }
      return 0;
    }
    if (!watch) {
      watch = self->takeWatch(s);
      curl_multi_assign(self->multi_, s, watch);
      self->fresh_.push_back(s);
    }
    Transfer* owner = nullptr;
    if (easy) curl_easy_getinfo(easy, CURLINFO_PRIVATE, &owner);
    watch->transfer = self->transfers_.contains(owner) ? owner : nullptr;
    // Applied by settle() once curl returns: a socket curl asks to write to
    // and then, in the same call, to read from is never watched for writing.
    watch->wanted = what;
    return 0;
  }

  SocketWatch* takeWatch(curl_socket_t s) {
    SocketWatch* watch = nullptr;
    if (spareWatches_.empty()) {
      watch = new SocketWatch;
      watch->read = new QSocketNotifier(QSocketNotifier::Read, this);
      watch->write = new QSocketNotifier(QSocketNotifier::Write, this);
      connect(watch->read, &QSocketNotifier::activated, this, [this, watch] {
        if (passSpent()) return;
        noteArrival(watch);
        act(watch->socket, CURL_CSELECT_IN);
      });
      connect(watch->write, &QSocketNotifier::activated, this, [this, watch] {
        if (!passSpent()) act(watch->socket, CURL_CSELECT_OUT);
      });
    } else {
      watch = spareWatches_.back();
      spareWatches_.pop_back();
    }
    watch->socket = s;
    watch->wanted = 0;
    watch->transfer = nullptr;
    watch->read->setSocket(qintptr(s));
    watch->write->setSocket(qintptr(s));
    active_.push_back(watch);
    return watch;
  }

  // Curl is done with the socket (and closes it): its notifiers stop at once,
  // even when one of them is the sender whose signal is running.
  void releaseWatch(SocketWatch* watch) {
    watch->read->setEnabled(false);
    watch->write->setEnabled(false);
    active_.erase(std::find(active_.begin(), active_.end(), watch));
    fresh_.erase(std::remove(fresh_.begin(), fresh_.end(), watch->socket), fresh_.end());
    watch->socket = CURL_SOCKET_BAD;
    watch->wanted = 0;
    watch->transfer = nullptr;
    if (spareWatches_.size() < kSpareWatches) {
      spareWatches_.push_back(watch);
      return;
    }
    watch->read->deleteLater();
    watch->write->deleteLater();
    delete watch;
  }

  // Bytes waiting on a connection are progress of its transfer, whatever part
  // of the reply they belong to: curl reports only body bytes as progress, and
  // a reply's header, or a TLS handshake, arriving slowly is arriving all the
  // same. Looked at before curl reads them.
  void noteArrival(SocketWatch* watch) {
    if (!watch->transfer || watch->socket == CURL_SOCKET_BAD) return;
    int waiting = 0;
    if (::ioctl(watch->socket, FIONREAD, &waiting) == 0 && waiting > 0) watch->transfer->progressAtMs = nowMs();
  }

  // The transfer's sockets no longer count its progress.
  void forget(Transfer* t) {
    for (SocketWatch* watch : active_)
      if (watch->transfer == t) watch->transfer = nullptr;
  }

  // Applied by settle() once curl returns (curl often moves its time-out
  // more than once in one call).
  static int onTimer(CURLM*, long timeoutMs, void* userp) {
    auto* self = static_cast<Multi*>(userp);
    self->dueMs_ = timeoutMs;
    self->timerMoved_ = true;
    return 0;
  }

  // Brings the notifiers and the timer in line with what curl last asked for.
  // Runs after every call into curl that may have changed them, before
  // anything that may run the event loop.
  void settle() {
    for (SocketWatch* watch : active_) {
      watch->read->setEnabled(watch->wanted == CURL_POLL_IN || watch->wanted == CURL_POLL_INOUT);
      watch->write->setEnabled(watch->wanted == CURL_POLL_OUT || watch->wanted == CURL_POLL_INOUT);
    }
    if (!timerMoved_) return;
    timerMoved_ = false;
    if (dueMs_ < 0)
      timer_.stop();
    else
      timer_.start(int(dueMs_));  // 0: as soon as the event loop runs again
  }

  void act(curl_socket_t s, int events) {
    int stillRunning = 0;
    curl_multi_socket_action(multi_, s, events, &stillRunning);
    // A connection just opened is often up by the time connect() returns
    // (always on loopback): curl looks at it again at once rather than after
    // a pass of the event loop. Curl checks itself whether the connection is
    // up; once it is, its fresh socket can be written to.
    while (!fresh_.empty()) {
      const curl_socket_t opened = fresh_.back();
      fresh_.pop_back();
      const auto watch = std::find_if(active_.begin(), active_.end(),
                                      [opened](const SocketWatch* w) { return w->socket == opened; });
      if (watch != active_.end() && ((*watch)->wanted & CURL_POLL_OUT) != 0)
        curl_multi_socket_action(multi_, opened, CURL_CSELECT_OUT, &stillRunning);
    }
    // Take every finished transfer out first: a handler may start requests
    // or run the event loop.
    std::vector<std::pair<Transfer*, CURLcode>> finished;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &t);
      finished.emplace_back(t, message->data.result);
    }
    for (auto& [t, code] : finished) {
      if (!transfers_.contains(t)) continue;
      readStatus(t);
      t->result.complete = code == CURLE_OK;
      if (!t->result.complete) {
        if (!t->refusal.isEmpty())
          t->result.error = t->refusal;
        else if (t->result.tooLarge)
          t->result.error = QStringLiteral("The reply is larger than %1 bytes.").arg(t->maxBodyBytes);
        else if (t->errorText[0] != '\0')
          t->result.error = QString::fromUtf8(t->errorText);
        else
          t->result.error = QString::fromUtf8(curl_easy_strerror(code));
      }
      curl_multi_remove_handle(multi_, t->easy);
      t->ended = true;
      t->idle.stop();
      t->deadline.stop();
    }
    settle();
    for (auto& [t, code] : finished) {
      if (!transfers_.contains(t)) continue;
      if (kicking_ == 0) {
        deliver(t);
        continue;
      }
      QMetaObject::invokeMethod(this, [this, id = t->id] {
        for (Transfer* waiting : transfers_) {
          if (waiting->id != id) continue;
          deliver(waiting);
          return;
        }
      }, Qt::QueuedConnection);
    }
  }

  void closeSockets() {
    closeQueued_ = false;
    for (const curl_socket_t s : std::exchange(closing_, {})) ::close(s);
  }

  static void readStatus(Transfer* t) {
    long status = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    t->result.status = int(status);
    const char* type = nullptr;
    curl_easy_getinfo(t->easy, CURLINFO_CONTENT_TYPE, &type);
    t->result.contentType = type ? QByteArray(type) : QByteArray();
  }

  void deliver(Transfer* t) {
    transfers_.remove(t);
    t->idle.stop();
    t->deadline.stop();
    forget(t);
    auto done = std::move(t->done);
    const CurlTransfer::Result result = std::move(t->result);
    t->deleteLater();
    if (done) done(result);
  }

  static constexpr size_t kSpareWatches = 16;

  CURLM* multi_ = nullptr;
  QElapsedTimer clock_;
  QTimer timer_;
  long dueMs_ = -1;          // curl's time-out as last asked for; < 0: none
  bool timerMoved_ = false;  // dueMs_ is not applied to timer_ yet
  QSet<Transfer*> transfers_;
  std::vector<SocketWatch*> active_;        // watching sockets curl has open
  std::vector<curl_socket_t> fresh_;        // opened in the curl call running now
  std::vector<SocketWatch*> spareWatches_;
  std::vector<curl_socket_t> closing_;      // let go of by curl, to be closed
  bool closeQueued_ = false;
  int kicking_ = 0;
  std::unique_ptr<SystemAuthorities> authorities_;
  std::vector<Transfer*> waiting_;  // https transfers not yet given to curl, in order
  bool handOutQueued_ = false;
  // Curl's share of one pass of the event loop (see passSpent()).
  static constexpr qint64 kPassBudgetMs = 8;
  bool passOpen_ = false;
  QElapsedTimer passClock_;
  QMetaObject::Connection passEnds_[2];
  // The stores of the extra authority files transfers named last.
  struct ExtraStore {
    QByteArray file;
    QByteArray contents;  // the file's bytes the store was made from
    X509_STORE* store;
  };
  static constexpr size_t kKeptExtraStores = 4;
  std::vector<ExtraStore> extraStores_;
};

Transfer::Transfer(Multi* multi, std::function<void(const CurlTransfer::Result&)> doneFn)
    : QObject(multi), done(std::move(doneFn)) {
  easy = curl_easy_init();
  idle.setSingleShot(true);
  QObject::connect(&idle, &QTimer::timeout, this, [this, multi] { multi->checkIdle(this); });
  // Never before its time (a coarse timer may fire a little early).
  deadline.setSingleShot(true);
  deadline.setTimerType(Qt::PreciseTimer);
  QObject::connect(&deadline, &QTimer::timeout, this, [this, multi] { multi->expire(this); });
}

Transfer::~Transfer() {
  if (easy) curl_easy_cleanup(easy);
  curl_slist_free_all(headerList);
}

size_t onBody(char* data, size_t size, size_t count, void* userp) {
  auto* t = static_cast<Transfer*>(userp);
  const size_t length = size * count;
  if (t->result.body.size() + qint64(length) > t->maxBodyBytes) {
    t->result.tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  t->result.body.append(data, qsizetype(length));
  return length;
}

int onProgress(void* userp, curl_off_t, curl_off_t downNow, curl_off_t, curl_off_t upNow) {
  auto* t = static_cast<Transfer*>(userp);
  if (downNow != t->lastDown || upNow != t->lastUp) {
    t->lastDown = downNow;
    t->lastUp = upNow;
    t->progressAtMs = Multi::shared().nowMs();
  }
  return 0;
}

bool isHttps(const char* url) { return url && qstrnicmp(url, "https:", 6) == 0; }

// Called once the connection (and its TLS) is up, before the request goes
// out; again for each redirect followed, on that hop's own connection. A hop
// over http after one over https is refused here, before anything is sent on
// it: the protocols curl may follow are set once, from the first URL, and an
// http chain may pass through https and back.
int onConnected(void* userp, char*, char*, int, int) {
  auto* t = static_cast<Transfer*>(userp);
  t->progressAtMs = Multi::shared().nowMs();
  const char* url = nullptr;
  curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &url);
  if (isHttps(url)) {
    t->sawHttps = true;
  } else if (t->sawHttps) {
    t->refusal = QStringLiteral("Refused a redirect from https to http.");
    return CURL_PREREQFUNC_ABORT;
  }
  return CURL_PREREQFUNC_OK;
}

// Gives the connection its certificate authorities (curl is told to read none
// itself): the system's, read once and shared, and for a transfer that names a
// file of its own, those as well, in a store that only transfers naming that
// file see.
CURLcode onSslContext(CURL*, void* sslContext, void* userp) {
  X509_STORE* store = Multi::shared().authoritiesFor(static_cast<Transfer*>(userp)->caFile);
  if (!store) return CURLE_SSL_CACERT_BADFILE;
  SSL_CTX_set_cert_store(static_cast<SSL_CTX*>(sslContext), store);  // takes the reference
  return CURLE_OK;
}

void start(quint64 id, const QByteArray& method, const QByteArray& encodedUrl, const QList<CurlTransfer::Header>& headers,
           const QByteArray& body, const CurlTransfer::Options& options,
           std::function<void(const CurlTransfer::Result&)> done) {
  Multi& multi = Multi::shared();
  auto* t = new Transfer(&multi, std::move(done));
  t->id = id;
  t->url = encodedUrl;
  t->method = method;
  t->requestBody = body;
  t->maxBodyBytes = options.maxBodyBytes;
  t->caFile = options.extraCaFile.toLocal8Bit();
  t->secure = isHttps(t->url.constData());
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_PRIVATE, t);
  curl_easy_setopt(e, CURLOPT_URL, t->url.constData());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // At most once: a connection of its own, closed afterwards, over HTTP/1.1.
  curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(e, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(e, CURLOPT_CLOSESOCKETFUNCTION, &Multi::onCloseSocket);
  curl_easy_setopt(e, CURLOPT_CLOSESOCKETDATA, &multi);
  if (options.followRedirects) {
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, isHttps(t->url.constData()) ? "https" : "http,https");
  } else {
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  }
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  // The authorities come from onSslContext, on any hop that goes over https.
  curl_easy_setopt(e, CURLOPT_CAINFO, static_cast<const char*>(nullptr));
  curl_easy_setopt(e, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
  curl_easy_setopt(e, CURLOPT_CA_CACHE_TIMEOUT, 0L);
  curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &onSslContext);
  curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, t);
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.maxBodyBytes));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t);
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &onProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, t);
  curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &onConnected);
  curl_easy_setopt(e, CURLOPT_PREREQDATA, t);

  for (const CurlTransfer::Header& h : headers) t->headerList = curl_slist_append(t->headerList, (h.first + ": " + h.second).constData());
  t->headerList = curl_slist_append(t->headerList, "Connection: close");
  t->headerList = curl_slist_append(t->headerList, "Accept:");  // none was ever sent
  t->headerList = curl_slist_append(t->headerList, "Expect:");  // the body goes out at once
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);

  if (method == "GET") {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->requestBody.constData());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t->requestBody.size()));
    if (method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, t->method.constData());
  }

  t->timeoutMs = options.timeoutMs;
  t->progressAtMs = multi.nowMs();
  t->idle.start(options.timeoutMs);
  t->deadlineMs = std::min<qint64>(
      std::numeric_limits<int>::max(),
      options.deadlineMs + qint64(options.deadlineMsPerMiB) * t->requestBody.size() / (1024 * 1024));
  t->deadline.start(int(t->deadlineMs));
  multi.add(t);
  if (!t->secure) multi.kick();
}

void cancel(quint64 id) { Multi::shared().cancel(id); }

const TransferEngine kEngine{kTransferEngineVersion, &start, &cancel};

}  // namespace
}  // namespace http

extern "C" Q_DECL_EXPORT const http::TransferEngine* orvane_transfer_engine() { return &http::kEngine; }
