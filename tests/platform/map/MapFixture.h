#pragma once
// Helpers of the map layer's tests: a stand-in server (or a wire server) for
// the map service and the tiles, a map view in a shown window, a delegate that
// records what the map reported, and event pumping.
#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "WireServer.h"
#include "Server.h"
#include "base/Clock.h"
#include "map/MapServices.h"
#include "map/MapView.h"
#include "ui/views/Animation.h"

namespace map_test {

inline const QString kKey = QStringLiteral("5d3c9a0e7b21f46a8c9e0d1b2a3f4e5c");

inline std::string pngOf(const QColor& colour) {
  QImage image(256, 256, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

inline wire::Canned pngReply(const QColor& colour, int delayMs = 0) {
  wire::Canned c;
  c.contentType = "image/png";
  c.body = pngOf(colour);
  c.delayMs = delayMs;
  return c;
}

// The stand-in server with its map service, on an ephemeral port.
class MapServer {
 public:
  MapServer() {
    server::Options options;
    options.dbPath = dir_.filePath("orvane.db").toStdString();
    server_ = std::make_unique<server::Server>(options);
    ok_ = server_->start();
  }
  bool ok() const { return ok_; }
  QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server_->port()); }
  void use() const {
    map::Services::shared().setApiKey(kKey);
    map::Services::shared().setSearchBaseUrl(base());
    map::Services::shared().setTileUrlTemplate(base() + "tiles/{z}/{x}/{y}.png");
  }

 private:
  QTemporaryDir dir_;
  std::unique_ptr<server::Server> server_;
  bool ok_ = false;
};

struct Recorder : map::MapViewDelegate {
  std::vector<map::Coordinate> taps;
  std::vector<map::Coordinate> longPresses;
  std::vector<map::AnnotationView*> calloutTaps;
  std::vector<map::AnnotationView*> selected;
  int regionChanges = 0;
  void didSingleTappedAtCoordinate(map::MapView*, const map::Coordinate& c) override { taps.push_back(c); }
  void didLongPressedAtCoordinate(map::MapView*, const map::Coordinate& c) override { longPresses.push_back(c); }
  void didAnnotationViewCalloutTapped(map::MapView*, map::AnnotationView* v) override { calloutTaps.push_back(v); }
  void didSelectAnnotationView(map::MapView*, map::AnnotationView* v) override { selected.push_back(v); }
  void regionDidChange(map::MapView*, bool) override { ++regionChanges; }
};

// Mouse input sent straight to the map view (positions in its points).
inline void mouse(QWidget* w, QEvent::Type type, QPointF p, Qt::MouseButtons buttons = Qt::LeftButton) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, p, w->mapToGlobal(p), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : buttons,
                Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

inline void wheel(QWidget* w, QPointF p, int delta) {
  QWheelEvent e(p, w->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                false);
  QCoreApplication::sendEvent(w, &e);
}

class MapViewFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    previousSpeed_ = ui::Animation::speed();
    ui::Animation::setSpeed(0);
  }
  void TearDown() override {
    view_.reset();
    ui::Animation::setSpeed(previousSpeed_);
  }
  // Tiles are requested from the moment the view is shown.
  map::MapView* makeView(QSizeF size = QSizeF(375, 603), bool shown = true) {
    view_ = std::make_unique<map::MapView>(QRectF(QPointF(0, 0), size));
    view_->setDelegate(&recorder_);
    if (shown) view_->show();
    return view_.get();
  }

  std::unique_ptr<map::MapView> view_;
  Recorder recorder_;
  double previousSpeed_ = 1;
};

}  // namespace map_test
