#pragma once
// A tiny image server for tests of views that load URLs: GET /img/<rrggbb>.png
// answers a 16×16 PNG of that colour, /img/<rrggbb>-<w>x<h>.png one of that
// size; /img/slow-<rrggbb>.png answers after `slowMs`. Ephemeral port.

#include <httplib.h>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QString>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <thread>

namespace test_support {

class ColourImageServer {
 public:
  ColourImageServer() {
    server_.Get(R"(/img/(slow-)?([0-9a-f]{6})(?:-(\d+)x(\d+))?\.png)",
                [this](const httplib::Request& req, httplib::Response& res) {
                  ++hits;
                  if (req.matches[1].length() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(slowMs));
                  const QColor colour(QStringLiteral("#") + QString::fromStdString(req.matches[2]));
                  const int w = req.matches[3].length() ? std::stoi(req.matches[3]) : 16;
                  const int h = req.matches[4].length() ? std::stoi(req.matches[4]) : 16;
                  QImage image(w, h, QImage::Format_RGB32);
                  image.fill(colour);
                  QByteArray bytes;
                  QBuffer buffer(&bytes);
                  buffer.open(QIODevice::WriteOnly);
                  image.save(&buffer, "PNG");
                  res.set_content(bytes.toStdString(), "image/png");
                });
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() does nothing until the listening loop has begun: a test that ends
    // before the thread got that far would otherwise wait on join() for ever.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ColourImageServer() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  QUrl url(const QString& name) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/img/%2.png").arg(port_).arg(name));
  }

  std::atomic<int> hits{0};
  int slowMs = 600;

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace test_support
