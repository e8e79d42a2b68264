#include "Server.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <cstdlib>  // defines __GLIBC__ on glibc
#include <cstring>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "AccountRoutes.h"
#include "AddressRoutes.h"
#include "Admin.h"
#include "Context.h"
#include "CouponRoutes.h"
#include "DemoData.h"
#include "DemoImages.h"
#include "DemoShowcase.h"
#include "HomeRoutes.h"
#include "HttpServer.h"
#include "OrderRoutes.h"
#include "Pages.h"
#include "PriceRoutes.h"
#include "RatingRoutes.h"
#include "RewardRoutes.h"
#include "Router.h"
#include "Schema.h"
#include "Upload.h"
#include "map/MapService.h"

namespace server {

Server::Server(Options options) : options_(std::move(options)) {}

Server::~Server() { stop(); }

namespace {

// The service's files hold customers' data: its folders are this user's only,
// whoever made them (a folder there before the server is made private too)
// and whatever the umask. Empty when done, else why not.
std::string makePrivate(const QString& path) {
  if (!QDir().mkpath(path)) return "it cannot be created";
  const QByteArray native = QFile::encodeName(path);
  struct stat st {};
  if (::stat(native.constData(), &st) != 0) return std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return "it is not a folder";
  // A shared folder such as /tmp (sticky) is no data folder: made private it
  // would shut every other user out of it.
  if (st.st_mode & S_ISVTX) return "it is a folder shared by all users; give the database a folder of its own";
  if (::chmod(native.constData(), S_IRWXU) != 0) return std::strerror(errno);
  return {};
}

// glibc's allocator, set once for the process: what the server frees goes
// back to the system.
//  - Every block from 128 KiB up (bodies, their copies, answers with a
//    picture) is a mapping of its own, unmapped when freed. By default glibc
//    raises that threshold to the size of each large block freed (up to
//    32 MiB): after the first 16 MB body, the next ones came from the
//    workers' heaps, whose freed room a heap keeps.
//  - The top of a heap is trimmed once 128 KiB of it are free.
//  - At most four heaps: each worker thread would otherwise get a heap of its
//    own (up to eight per core), each keeping the holes its requests left;
//    four keep the workers' small allocations from queueing on one lock.
void returnFreedMemory() {
#if defined(__GLIBC__)
  static std::once_flag once;
  std::call_once(once, [] {
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    mallopt(M_ARENA_MAX, 4);
  });
#endif
}

}  // namespace

bool Server::openDatabase() {
  const QString dbPath = QString::fromStdString(options_.dbPath);
  if (dbPath.isEmpty()) {
    error_ = "no database file given";
    return false;
  }
  const QFileInfo info(dbPath);
  if (info.isDir()) {
    error_ = "the database " + dbPath.toStdString() + " is a folder";
    return false;
  }
  if (const std::string why = makePrivate(info.absolutePath()); !why.empty()) {
    error_ = "cannot make the data folder " + info.absolutePath().toStdString() + " private to this user: " + why;
    return false;
  }
  context_->imageDir = options_.imageDir.empty() ? QDir(info.absolutePath()).filePath("img_small")
                                                 : QDir(QString::fromStdString(options_.imageDir)).absolutePath();
  if (const std::string why = makePrivate(context_->imageDir); !why.empty()) {
    error_ = "cannot make the image folder " + context_->imageDir.toStdString() + " private to this user: " + why;
    return false;
  }
  if (!context_->db.open(dbPath) || !Schema::create(context_->db)) {
    error_ = "cannot open the database " + dbPath.toStdString() + ": " + context_->db.lastError().toStdString();
    return false;
  }
  // A database without its price row was never filled (or its filling was cut
  // short, which left nothing behind): it gets the demo data.
  const bool fresh = context_->db.scalar("SELECT COUNT(*) FROM price") == 0;
  if ((fresh && !DemoData::fill(context_->db, context_->clock)) ||
      (fresh && options_.demo == Options::Demo::Full && !DemoShowcase::fill(context_->db, context_->clock)) ||
      !Schema::upgrade(context_->db)) {
    error_ = "cannot fill the database " + dbPath.toStdString() + ": " + context_->db.lastError().toStdString();
    return false;
  }
  if ((options_.demo == Options::Demo::Full && !DemoImages::writeMissing(context_->imageDir, DemoImages::allNames())) ||
      !DemoData::writeImages(context_->imageDir)) {
    error_ = "cannot write the demo images to " + context_->imageDir.toStdString();
    return false;
  }
  if (!Upload::renameCodedFiles(context_->db, context_->imageDir)) {
    error_ = "cannot rename the pictures in " + context_->imageDir.toStdString();
    return false;
  }
  return true;
}

bool Server::start() {
  if (http_) return false;
  returnFreedMemory();
  error_.clear();
  context_ = std::make_unique<Context>();
  context_->log.setPrint(options_.logRequests);
  context_->hashes.start(options_.logins.hashThreads);
  context_->logins.setLimits(options_.logins.burst, options_.logins.perSecond);
  context_->photoMisses.setLimits(options_.logins.photoMissBurst, options_.logins.photoMissPerSecond);
  if (!openDatabase()) {
    context_.reset();
    return false;
  }
  http_ = std::make_unique<HttpServer>(options_.connections);
  Context& ctx = *context_;
  http_->set_logger([&ctx](const httplib::Request& req, const httplib::Response& res) { ctx.log.record(req, res); });

  Router router(*http_, ctx);
  AccountRoutes::install(router);
  OrderRoutes::install(router);
  PriceRoutes::install(router);
  CouponRoutes::install(router);
  AddressRoutes::install(router);
  RewardRoutes::install(router);
  RatingRoutes::install(router);
  HomeRoutes::install(router);
  Upload::install(router);
  Pages::install(router);
  Admin::install(router);
  mapdata::MapService::install(*http_, options_.mapKey.empty() ? std::string(ORVANE_DEFAULT_MAP_KEY) : options_.mapKey);
  Router::checkMethods(*http_, ctx);

  port_ = http_->bindTo(options_.host, options_.port, &error_);
  if (port_ <= 0) {
    port_ = 0;
    http_.reset();
    context_.reset();
    return false;
  }
  listenEnded_ = false;
  thread_ = std::thread([this] {
    http_->serve();
    listenEnded_ = true;
  });
  // stop() only reaches a server whose accept loop runs; wait for it so that a
  // quick start/stop cannot leave the thread serving forever.
  while (!http_->is_running() && !listenEnded_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (listenEnded_) {
    error_ = "the server stopped accepting connections";
    stop();
    return false;
  }
  return true;
}

void Server::stop() {
  if (!http_) return;
  context_->faults.interrupt();
  http_->shutdown();
  if (thread_.joinable()) thread_.join();
  http_.reset();
  context_.reset();
  port_ = 0;
}

std::vector<RequestLog::Entry> Server::requests() const {
  return context_ ? context_->log.entries() : std::vector<RequestLog::Entry>();
}

int Server::openConnections() const { return http_ ? http_->openConnections() : 0; }

}  // namespace server
