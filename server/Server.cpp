#include "Server.h"

#include <httplib.h>

#include <QDir>

#include <chrono>
#include <QFileInfo>

#include "AccountRoutes.h"
#include "AddressRoutes.h"
#include "Admin.h"
#include "Context.h"
#include "CouponRoutes.h"
#include "DemoData.h"
#include "DemoImages.h"
#include "DemoShowcase.h"
#include "HomeRoutes.h"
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

bool Server::openDatabase() {
  const QString dbPath = QString::fromStdString(options_.dbPath);
  if (dbPath.isEmpty()) return false;
  const QFileInfo info(dbPath);
  const bool fresh = !info.exists();
  if (!QDir().mkpath(info.absolutePath())) return false;
  context_->imageDir = options_.imageDir.empty() ? QDir(info.absolutePath()).filePath("img_small")
                                                 : QDir(QString::fromStdString(options_.imageDir)).absolutePath();
  if (!QDir().mkpath(context_->imageDir)) return false;
  if (!context_->db.open(dbPath) || !Schema::create(context_->db)) return false;
  if (fresh && !DemoData::fill(context_->db, context_->clock)) return false;
  if (fresh && options_.demo == Options::Demo::Full && !DemoShowcase::fill(context_->db, context_->clock)) return false;
  if (options_.demo == Options::Demo::Full && !DemoImages::writeMissing(context_->imageDir, DemoImages::allNames()))
    return false;
  return DemoData::writeImages(context_->imageDir);
}

bool Server::start() {
  if (http_) return false;
  context_ = std::make_unique<Context>();
  context_->log.setPrint(options_.logRequests);
  if (!openDatabase()) {
    context_.reset();
    return false;
  }
  http_ = std::make_unique<httplib::Server>();
  // Idle keep-alive connections close after a second, so that stop() never waits
  // long for a client that keeps its connection open.
  http_->set_keep_alive_timeout(1);
  http_->set_payload_max_length(16 * 1024 * 1024);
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

  if (options_.port == 0) {
    port_ = http_->bind_to_any_port(options_.host);
  } else {
    port_ = http_->bind_to_port(options_.host, options_.port) ? options_.port : -1;
  }
  if (port_ <= 0) {
    port_ = 0;
    http_.reset();
    context_.reset();
    return false;
  }
  listenEnded_ = false;
  thread_ = std::thread([this] {
    http_->listen_after_bind();
    listenEnded_ = true;
  });
  // stop() only reaches a server whose accept loop runs; wait for it so that a
  // quick start/stop cannot leave the thread serving forever.
  while (!http_->is_running() && !listenEnded_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (listenEnded_) {
    stop();
    return false;
  }
  return true;
}

void Server::stop() {
  if (!http_) return;
  context_->faults.interrupt();
  http_->stop();
  if (thread_.joinable()) thread_.join();
  http_.reset();
  context_.reset();
  port_ = 0;
}

}  // namespace server
