#pragma once
// Fixture of the widget tests: a phone window with a plain root screen, a
// manual clock, instant animations and a folder of test photos with known
// sizes and modification times (the album's folder).

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

#include "Poll.h"
#include "base/Clock.h"
#include "ui/navigation/ViewController.h"
#include "ui/navigation/Window.h"
#include "ui/views/Animation.h"
#include "widgets/PhotoLibrary.h"

namespace widgets_test {

class WidgetsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(photos.isValid());
    widgets::PhotoLibrary::setDefaultFolder(photos.path());
    previousSpeed_ = ui::Animation::speed();
    ui::Animation::setSpeed(0);
    window = std::make_unique<ui::Window>();
    root = new ui::ViewController();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    root->view()->setBackgroundColor(Qt::white);
  }
  void TearDown() override {
    window.reset();
    settle();
    ui::Animation::setSpeed(previousSpeed_);
    widgets::PhotoLibrary::setDefaultFolder(QString());
  }

  static void settle() {
    for (int i = 0; i < 5; ++i) {
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  // Writes a photo of `colour` and `size` into the album folder, made
  // `minutesAgo` minutes ago; returns its path.
  QString addPhoto(const QString& name, QColor colour, QSize size = QSize(120, 90), int minutesAgo = 0,
                   const char* format = "JPG") {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = photos.filePath(name);
    EXPECT_TRUE(image.save(path, format));
    QFile file(path);
    file.open(QIODevice::ReadWrite);
    file.setFileTime(QDateTime::currentDateTime().addSecs(-60 * minutesAgo), QFileDevice::FileModificationTime);
    return path;
  }

  base::ScopedManualClock clock;
  QTemporaryDir photos;
  std::unique_ptr<ui::Window> window;
  ui::ViewController* root = nullptr;

 private:
  double previousSpeed_ = 1;
};

}  // namespace widgets_test
