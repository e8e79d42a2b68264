#include "ui/media/MediaModules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPluginLoader>

#include "base/Log.h"
#include "base/ModuleDirectories.h"

namespace ui::media {

namespace {

// The instance of the plugin file `baseName` found first in the search
// folders; loaded files are kept for the life of the process.
QObject* loadModule(const QString& baseName) {
  static QHash<QString, QObject*> loaded;  // by file path
  for (const QString& dir : moduleDirectories()) {
    const QString path = QDir(dir).filePath(baseName + QStringLiteral(".so"));
    if (auto it = loaded.constFind(path); it != loaded.cend()) return it.value();
    if (!QFileInfo::exists(path)) continue;
    QPluginLoader loader(path);
    QObject* instance = loader.instance();
    if (instance == nullptr) {
      base::log(QStringLiteral("module %1 did not load: %2").arg(path, loader.errorString()));
      return nullptr;
    }
    loaded.insert(path, instance);
    return instance;
  }
  base::log(QStringLiteral("module %1 not found in %2").arg(baseName, moduleDirectories().join(QStringLiteral(", "))));
  return nullptr;
}

}  // namespace

WebEngineModule* webEngineModule() {
  return qobject_cast<WebEngineModule*>(loadModule(QStringLiteral("orvane_webengine")));
}

CameraModule* cameraModule() { return qobject_cast<CameraModule*>(loadModule(QStringLiteral("orvane_camera"))); }

}  // namespace ui::media
