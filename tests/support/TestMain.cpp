// Test entry: one QApplication per process, offscreen, with its own
// configuration, data and cache folders so that parallel test processes never
// share user defaults or caches.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "storyboards/Storyboards.h"
#include "ui/views/Font.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home(QDir::tempPath() + "/orvane-test-XXXXXX");
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
  qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
  qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
  qputenv("HOME", home.path().toUtf8());

  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  QApplication::setApplicationName("orvane");
  QApplication::setOrganizationName("orvane");
  ui::Font::installAsApplicationDefault();
  storyboards::registerAll();
  return RUN_ALL_TESTS();
}
