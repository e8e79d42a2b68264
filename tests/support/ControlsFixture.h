#pragma once
// A 375 x 667 white host view on screen, a manual clock, and animations at
// normal speed, for the control tests.

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

#include "UiTestHelpers.h"
#include "base/Clock.h"
#include "ui/views/Animation.h"
#include "ui/views/Metrics.h"
#include "ui/views/View.h"

class ControlsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Animation::setSpeed(1.0);
    host = std::make_unique<ui::View>();
    host->resize(ui::metrics::screenSize());
    host->setBackgroundColor(Qt::white);
    host->show();
  }
  void TearDown() override {
    host.reset();
    ui::Animation::setSpeed(1.0);
  }

  void advance(double seconds) { clock.advance(seconds); }

  // The colour at a point (in points) of what `widget` shows.
  static QColor pixelAt(QWidget* widget, QPoint point) { return ui::test::grabImage(widget).pixelColor(point); }

  base::ScopedManualClock clock;
  std::unique_ptr<ui::View> host;
};

// Colours close enough after smooth scaling.
inline bool near(const QColor& a, const QColor& b, int tolerance = 24) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

inline QImage solidImage(QSize size, QColor color) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(color);
  return image;
}
