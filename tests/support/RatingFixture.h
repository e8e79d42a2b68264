#pragma once
// Fixture of the rating screen tests: the screen fixture (server, window, clock,
// instant animations) with the demo data plus seeded public ratings, reached
// through a small front server that passes every request on and can answer
// chosen photo uploads itself (refuse or fail them); the home tab first; a
// folder of test JPEGs as the album.

#include <httplib.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "Clock.h"
#include "Database.h"
#include "DemoData.h"
#include "Schema.h"
#include "ScreenFixture.h"
#include "account/Session.h"
#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "util/TextChecks.h"
#include "model/ResultUserModel.h"
#include "net/ServerConfig.h"
#include "net/UserDAL.h"
#include "ui/navigation/NavigationController.h"
#include "ui/navigation/Storyboard.h"
#include "ui/navigation/TabBarController.h"
#include "ui/navigation/Window.h"
#include "ui/overlays/AlertView.h"
#include "ui/overlays/ProgressHud.h"
#include "ui/views/Animation.h"
#include "widgets/PhotoLibrary.h"

namespace rating_test {

using test_support::kHomeTab;
using test_support::kOrdersTab;

// A public rating to seed.
struct SeedRating {
  QString name;     // the rater's person_name
  QString notes;
  int stars = 5;
  QStringList pics;  // file names under img_small/ (blank names keep their slot)
  QString user{};    // an existing rater (the demo customer) instead of a new one
  QString order{};   // the order rated (default: a made-up code)
  int send = 0, oils = 0;  // when set, the delivery and fuel scores (stars: overall)
};

// Passes requests on to the stand-in server; answers the uploads the test
// chose itself.
class FrontServer {
 public:
  enum class Upload { Pass, Refuse, Fail };

  explicit FrontServer(int backPort) : back_("127.0.0.1", backPort) {
    back_.set_read_timeout(30, 0);
    http_.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex_);
      auto r = back_.Get(req.path, req.params, httplib::Headers{});
      forward(r, res);
    });
    http_.Post(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      Upload what = Upload::Pass;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        const int n = uploads_++;
        for (const auto& [name, file] : req.files) sentNames_ << QString::fromStdString(file.filename);
        if (decide_) what = decide_(n);
        mostAtOnce_ = std::max(mostAtOnce_, ++atOnce_);
      }
      struct Leaving {
        FrontServer* self;
        ~Leaving() {
          std::lock_guard<std::mutex> lock(self->mutex_);
          --self->atOnce_;
        }
      } leaving{this};
      if (what == Upload::Fail) {
        res.status = 500;
        res.set_content("failure", "text/plain");
        return;
      }
      if (what == Upload::Refuse) {
        res.set_content(R"({"return_code":0,"return_info":"图片格式不正确"})", "application/json;charset=UTF-8");
        return;
      }
      httplib::MultipartFormDataItems items;
      for (const auto& [name, file] : req.files) items.push_back({name, file.content, file.filename, file.content_type});
      std::lock_guard<std::mutex> lock(mutex_);
      auto r = back_.Post(req.path, items);
      forward(r, res);
    });
    http_.set_keep_alive_max_count(1);
    port_ = http_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { http_.listen_after_bind(); });
    // stop() does nothing until the listening loop has begun: a test that ends
    // before the thread got that far would otherwise wait on join() for ever.
    while (!http_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~FrontServer() {
    http_.stop();
    if (thread_.joinable()) thread_.join();
  }
  int port() const { return port_; }
  // Decides each upload by its arrival number (from 0).
  void setUploads(std::function<Upload(int n)> decide) {
    std::lock_guard<std::mutex> lock(mutex_);
    decide_ = std::move(decide);
    uploads_ = 0;
    sentNames_.clear();
  }
  // The file names of the uploads the app sent since setUploads.
  QStringList sentNames() {
    std::lock_guard<std::mutex> lock(mutex_);
    return sentNames_;
  }
  int uploadsSeen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return uploads_;
  }
  // The most uploads that were on their way at the same time.
  int mostUploadsAtOnce() {
    std::lock_guard<std::mutex> lock(mutex_);
    return mostAtOnce_;
  }

 private:
  static void forward(const httplib::Result& r, httplib::Response& res) {
    if (!r) {
      res.status = 502;
      return;
    }
    res.status = r->status;
    res.set_content(r->body, r->get_header_value("Content-Type"));
  }
  httplib::Client back_;
  httplib::Server http_;
  std::mutex mutex_;
  std::function<Upload(int)> decide_;
  int uploads_ = 0;
  int atOnce_ = 0;
  int mostAtOnce_ = 0;
  QStringList sentNames_;
  int port_ = 0;
  std::thread thread_;
};

class RatingFixture : public test_support::ScreenFixture {
 protected:
  // Public ratings added to the demo data before the server starts (newest last).
  virtual QList<SeedRating> seedRatings() const { return {}; }

  void SetUp() override {
    ASSERT_TRUE(photos_.isValid());
    widgets::PhotoLibrary::setDefaultFolder(photos_.path());
    ScreenFixture::SetUp();
  }

  void TearDown() override {
    ScreenFixture::TearDown();
    widgets::PhotoLibrary::setDefaultFolder(QString());
    front_.reset();
  }

  // The demo data plus the seeded ratings; the app talks to the front server;
  // the home tab shows first.
  void prepareDatabase(const QString& dbPath) override { seed(dbPath); }
  int appPort(int serverPort) override {
    front_ = std::make_unique<FrontServer>(serverPort);
    return front_->port();
  }
  int firstTab() const override { return kHomeTab; }

  void seed(const QString& dbPath) {
    const QList<SeedRating> ratings = seedRatings();
    QDir().mkpath(QFileInfo(dbPath).absolutePath());
    server::Database db;
    ASSERT_TRUE(db.open(dbPath));
    ASSERT_TRUE(server::Schema::create(db));
    server::Clock clock;
    ASSERT_TRUE(server::DemoData::fill(db, clock));
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < ratings.size(); ++i) {
      const SeedRating& r = ratings[i];
      const QString user = r.user.isEmpty() ? QStringLiteral("S%1").arg(2000 + i) : r.user;
      const QString order = r.order.isEmpty() ? QStringLiteral("6160000000000%1").arg(1000 + i) : r.order;
      if (r.user.isEmpty())
        db.exec("INSERT INTO users (code, phone, pwd, person_name, cover, create_time) VALUES (?, ?, ?, ?, ?, ?)",
              {user, QStringLiteral("1390000%1").arg(1000 + i), QString(server::DemoData::kPasswordMd5), r.name,
               QString("avatar_2.jpg"), server::Clock::text(now)});
      db.exec("INSERT INTO ratings (order_code, user_code, driver_code, send_service, oils_service, global_service, "
              "notes, pic_name1, pic_name2, pic_name3, create_time) VALUES (?, ?, 'D001', ?, ?, ?, ?, ?, ?, ?, ?)",
              {order, user, std::int64_t(r.send ? r.send : r.stars), std::int64_t(r.oils ? r.oils : r.stars),
               std::int64_t(r.stars), r.notes,
               r.pics.value(0), r.pics.value(1), r.pics.value(2), server::Clock::tenths(now.addSecs(i))});
    }
  }

  // The window as the customer sees it now, at 1x.
  QImage windowImage() { return window_->snapshot(1.0); }

  // --- screens ------------------------------------------------------------------
  ui::NavigationController* tabNav(int tab) {
    tabs_->setSelectedIndex(tab);
    settle();
    return qobject_cast<ui::NavigationController*>(tabs_->selectedViewController());
  }

  // --- session and server ---------------------------------------------------------
  void loginDemo() { loginThroughServer(server::DemoData::kPhone, server::DemoData::kPassword); }
  QJsonObject op(const std::string& endpoint, const httplib::Params& params) {
    auto res = admin_->Get("/orvn/" + endpoint, params, httplib::Headers{});
    if (!res) return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object();
  }
  // A new order of the demo customer, delivered (state 3), ready to rate.
  QString deliveredOrder() {
    const QString code = QStringLiteral("6%1").arg(QDateTime::currentMSecsSinceEpoch() * 10 + (orderSeq_++ % 10));
    const QJsonObject placed =
        op("phonec_toPreOrder.do", {{"order_code", code.toStdString()}, {"type", "0"}, {"time", ""},
                                    {"addr", "杭州市西湖区文三路1号"}, {"lat", "30.281000"}, {"lng", "120.135000"},
                                    {"user_code", server::DemoData::kUserCode}, {"remark", ""},
                                    {"discount_type", "0"}, {"card_code", ""}});
    EXPECT_EQ(placed.value("return_code").toInt(), 1) << placed.value("return_info").toString().toStdString();
    auto res = admin_->Post("/admin/order?code=" + code.toStdString() + "&state=3&driver_code=D001", "", "text/plain");
    EXPECT_TRUE(res && res->status == 200) << (res ? res->body : std::string("no answer"));
    return code;
  }
  // The pictures the server keeps for an order's rating.
  QStringList storedPictures(const QString& orderCode) {
    const QJsonObject reply = op("phonec_getOrderAppraise.do",
                                 {{"user_code", server::DemoData::kUserCode}, {"order_code", orderCode.toStdString()}});
    QStringList out;
    const QJsonObject rating = reply.value("return_data").toObject();
    for (const char* slot : {"pic_name1", "pic_name2", "pic_name3"})
      if (!rating.value(slot).toString().isEmpty()) out << rating.value(slot).toString();
    return out;
  }

  // --- the album --------------------------------------------------------------------
  // A photo-like JPEG (sky, hills, a sun) in the album folder.
  QString addPhoto(const QString& name, int hue, int minutesAgo = 0) {
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 480);
    sky.setColorAt(0, QColor::fromHsv(hue, 120, 250));
    sky.setColorAt(1, QColor::fromHsv(hue, 40, 255));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(255, 214, 80));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(480, 120), 50, 50);
    QPainterPath hills;
    hills.moveTo(0, 480);
    hills.cubicTo(160, 250, 320, 420, 640, 300);
    hills.lineTo(640, 480);
    p.fillPath(hills, QColor::fromHsv((hue + 120) % 360, 150, 150));
    p.end();
    const QString path = photos_.filePath(name);
    EXPECT_TRUE(image.save(path, "JPG", 90));
    QFile file(path);
    file.open(QIODevice::ReadWrite);
    file.setFileTime(QDateTime::currentDateTime().addSecs(-60 * minutesAgo), QFileDevice::FileModificationTime);
    return path;
  }

  QTemporaryDir photos_;
  std::unique_ptr<FrontServer> front_;
  int orderSeq_ = 0;
};

}  // namespace rating_test
