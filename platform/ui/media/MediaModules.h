#pragma once
// The heavy media engines live in modules of their own, loaded the first time
// they are needed: the web engine (Qt WebEngine) when a WebView first has a
// page to show on screen, the camera (Qt Multimedia) when the app first asks
// for a camera.
// Neither the app nor this platform library links them, so a launch maps
// none of their libraries.
//
// A module is a Qt plugin file (orvane_webengine.so, orvane_camera.so) looked
// for in the folder named by ORVANE_MODULE_DIR when that is set, else in
// "modules" beside the executable, then in the build's module folder. A
// module that is missing or does not load gives null: callers then degrade
// (a web view that cannot show pages, no camera).
//
// The interfaces below are all a module offers; they carry only Qt types.

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtPlugin>
#include <functional>

#include "base/ModuleDirectories.h"

class QWidget;

namespace ui {

// One page view of the web engine.
class WebEngineSurface {
 public:
  enum class LoadStatus { Started, Succeeded, Stopped, Failed };
  virtual ~WebEngineSurface() = default;
  // The engine's widget, a child of the parent given at creation.
  virtual QWidget* widget() = 0;
  virtual void load(const QUrl& url) = 0;
  virtual void setHtml(const QString& html, const QUrl& baseUrl) = 0;
  virtual void reload() = 0;
  virtual void stop() = 0;
  virtual void back() = 0;
  virtual bool canGoBack() const = 0;
  // Forgets every page but the current one.
  virtual void clearHistory() = 0;
  virtual QUrl url() const = 0;
  virtual QString title() const = 0;
  virtual void runJavaScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
  // Every change of a load's state, on the main thread.
  std::function<void(LoadStatus status, const QUrl& url, const QString& error)> onLoading;
};

class WebEngineModule {
 public:
  virtual ~WebEngineModule() = default;
  // A page view inside `parent` (clear background, no context menu, no
  // desktop scroll bars).
  virtual WebEngineSurface* createSurface(QWidget* parent) = 0;
};

class CameraModule {
 public:
  virtual ~CameraModule() = default;
  virtual bool hasCamera() = 0;
  // A window over `parent` with the camera's live picture, a cancel and a
  // shoot button; exactly one of the callbacks runs. Started and shown.
  virtual QWidget* createCaptureSheet(QWidget* parent, std::function<void(const QImage&)> captured,
                                      std::function<void(const QString& error)> failed,
                                      std::function<void()> cancelled) = 0;
};

namespace media {
// The loaded module, or null when it is missing or fails to load (the reason
// is logged). Main thread only.
WebEngineModule* webEngineModule();
CameraModule* cameraModule();
// The folders searched, in order (for tests and logs).
using base::moduleDirectories;
}  // namespace media

}  // namespace ui

#define ORVANE_WEBENGINE_MODULE_IID "org.orvane.WebEngineModule/2"
#define ORVANE_CAMERA_MODULE_IID "org.orvane.CameraModule/1"
Q_DECLARE_INTERFACE(ui::WebEngineModule, ORVANE_WEBENGINE_MODULE_IID)
Q_DECLARE_INTERFACE(ui::CameraModule, ORVANE_CAMERA_MODULE_IID)
