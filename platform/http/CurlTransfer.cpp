#include "http/CurlTransfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>
#include <QUrl>

#include <unordered_map>
#include <utility>
#include <vector>

#include "base/FirstFrameGate.h"
#include "base/Log.h"
#include "base/ModuleDirectories.h"
#include "http/TransferEngine.h"

namespace http {
namespace {

// A transfer asked for before the app's first frame, sent once it is painted.
struct Queued {
  quint64 id = 0;
  QByteArray method;
  QByteArray url;
  QList<CurlTransfer::Header> headers;
  QByteArray body;
  CurlTransfer::Options options;
};

// Every transfer from start() until its `done` runs or it is cancelled:
// waiting for the first frame, running in the engine, or answered and waiting
// for the first frame to be delivered.
struct Transfers {
  quint64 lastId = 0;
  std::unordered_map<quint64, std::function<void(const CurlTransfer::Result&)>> open;
  std::vector<Queued> queued;
  bool sendScheduled = false;  // sending the queue waits for the first frame
  const TransferEngine* engine = nullptr;
  QString engineError;  // why the engine did not load; empty while not tried
  QString defaultExtraCaFile;
};

Transfers& transfers() {
  static Transfers instance;
  return instance;
}

// The engine, loaded on first use and kept for the life of the process; null
// when the module is missing or does not load (the reason is logged once).
const TransferEngine* engine() {
  Transfers& all = transfers();
  if (all.engine || !all.engineError.isEmpty()) return all.engine;
  const QString file = QString::fromLatin1(kTransferEngineModule) + QStringLiteral(".so");
  for (const QString& dir : base::moduleDirectories()) {
    const QString path = QDir(dir).filePath(file);
    if (!QFileInfo::exists(path)) continue;
    QLibrary library(path);
    using Entry = const TransferEngine* (*)();
    const auto entry = reinterpret_cast<Entry>(library.resolve(kTransferEngineSymbol));
    const TransferEngine* found = entry ? entry() : nullptr;
    if (found && found->version == kTransferEngineVersion) {
      all.engine = found;  // the library stays loaded: QLibrary never unloads on its own
      return found;
    }
    all.engineError = entry ? QStringLiteral("%1 is of another build").arg(path)
                            : QStringLiteral("%1 did not load: %2").arg(path, library.errorString());
    base::log(QStringLiteral("HTTP engine: ") + all.engineError);
    return nullptr;
  }
  all.engineError = QStringLiteral("%1 not found in %2").arg(file, base::moduleDirectories().join(QStringLiteral(", ")));
  base::log(QStringLiteral("HTTP engine: ") + all.engineError);
  return nullptr;
}

// The answer of transfer `id`: delivered now, or once the first frame is
// painted (base/FirstFrameGate.h); dropped when the transfer was cancelled.
void arrived(quint64 id, const CurlTransfer::Result& result) {
  Transfers& all = transfers();
  auto it = all.open.find(id);
  if (it == all.open.end()) return;
  if (base::FirstFrameGate::isClosed()) {
    base::FirstFrameGate::run(nullptr, [id, result] { arrived(id, result); });
    return;
  }
  auto done = std::move(it->second);
  all.open.erase(it);
  if (done) done(result);
}

void send(Queued request) {
  const quint64 id = request.id;
  const TransferEngine* e = engine();
  if (!e) {
    CurlTransfer::Result failed;
    failed.error = QStringLiteral("The HTTP engine is not available (%1).").arg(transfers().engineError);
    QMetaObject::invokeMethod(QCoreApplication::instance(), [id, failed] { arrived(id, failed); }, Qt::QueuedConnection);
    return;
  }
  e->start(id, request.method, request.url, request.headers, request.body, request.options,
           [id](const CurlTransfer::Result& result) { arrived(id, result); });
}

// Sends what was asked for before the first frame, in the order it was asked
// for, leaving out what was cancelled meanwhile.
void sendQueued() {
  Transfers& all = transfers();
  all.sendScheduled = false;
  for (Queued& request : std::exchange(all.queued, {}))
    if (all.open.count(request.id) != 0) send(std::move(request));
}

}  // namespace

quint64 CurlTransfer::start(const QByteArray& method, const QUrl& url, const QList<Header>& headers,
                            const QByteArray& body, const Options& options, std::function<void(const Result&)> done) {
  return start(method, url.toEncoded(), headers, body, options, std::move(done));
}

quint64 CurlTransfer::start(const QByteArray& method, const QByteArray& encodedUrl, const QList<Header>& headers,
                            const QByteArray& body, const Options& options, std::function<void(const Result&)> done) {
  Transfers& all = transfers();
  const quint64 id = ++all.lastId;
  all.open.emplace(id, std::move(done));
  Queued request{id, method, encodedUrl, headers, body, options};
  if (request.options.extraCaFile.isEmpty()) request.options.extraCaFile = all.defaultExtraCaFile;
  // Before the first frame nothing is sent and the engine is not even
  // loaded: the request waits for the frame, then for one pass of the event
  // loop (the frame reaches the screen first), and goes out with the others
  // in the order they came. A request made meanwhile joins the queue, so the
  // order holds.
  if (base::FirstFrameGate::isClosed() || all.sendScheduled) {
    all.queued.push_back(std::move(request));
    if (!all.sendScheduled) {
      all.sendScheduled = true;
      base::FirstFrameGate::run(nullptr, [] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), &sendQueued, Qt::QueuedConnection);
      });
    }
    return id;
  }
  send(std::move(request));
  return id;
}

void CurlTransfer::cancel(quint64 id) {
  Transfers& all = transfers();
  if (all.open.erase(id) == 0) return;
  // A queued request is left out when the queue is sent; an answer held for
  // the first frame is dropped when it comes (it is no longer open).
  if (all.engine) all.engine->cancel(id);
}

void CurlTransfer::setDefaultExtraCaFile(const QString& pemFile) { transfers().defaultExtraCaFile = pemFile; }

int CurlTransfer::running() { return int(transfers().open.size()); }

}  // namespace http
