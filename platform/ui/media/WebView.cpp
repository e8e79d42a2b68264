#include "ui/media/WebView.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QPointer>

#include <unistd.h>

#include <utility>

#include "base/Dispatch.h"
#include "base/Log.h"
#include "ui/media/MediaModules.h"
#include "ui/views/Colors.h"
#include "ui/views/Font.h"
#include "ui/views/Label.h"

// Qt Gui's setter of the context that every OpenGL context of the process
// shares with; the web engine renders through it. Exported by Qt Gui.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace ui {

namespace {
bool g_engineStarted = false;

bool isBlank(const QUrl& url) { return url.isEmpty() || url == QUrl(QStringLiteral("about:blank")); }

// Whether an OpenGL context here would be drawn by a software driver: no
// display (offscreen), software asked for, or no GPU render node (Mesa then
// has only its software rasterizer, which maps LLVM into the process).
bool softwareOnly() {
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return true;
  if (qEnvironmentVariableIntValue("LIBGL_ALWAYS_SOFTWARE") != 0) return true;
  if (qgetenv("QT_QUICK_BACKEND") == "software") return true;
  return QDir(QStringLiteral("/dev/dri")).entryList({QStringLiteral("renderD*")}, QDir::System).isEmpty();
}

void addChromiumFlag(const QByteArray& flag) {
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  if (flags.split(' ').contains(flag)) return;
  if (!flags.isEmpty()) flags += ' ';
  flags += flag;
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

// The web engine expects the process-wide shared OpenGL context that Qt makes
// at start-up when asked to (Qt::AA_ShareOpenGLContexts), and reads its
// format even when it draws in software. The app does not ask, so that a
// launch maps no OpenGL driver; the context is set here, once, before the
// engine's module loads, and lives as long as the process. When the engine
// draws in software the context is only described, never created, so that no
// driver is loaded for it.
void setSharedContext(bool create) {
  if (QOpenGLContext::globalShareContext()) return;
  auto* context = new QOpenGLContext(QCoreApplication::instance());
  context->setFormat(QSurfaceFormat::defaultFormat());
  if (create && !context->create())
    base::log(QStringLiteral("WebView: no OpenGL context, the web engine draws in software"));
  qt_gl_set_global_share_context(context);
}

// Runs once, right before the engine starts.
void prepareEngine() {
  static base::Once once;
  once.call([] {
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
      // Chromium refuses to run its sandbox as root.
      qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
      base::log(QStringLiteral("WebView: running as root, web engine sandbox disabled"));
    }
    if (WebView::drawsInSoftware()) {
      // Chromium and the engine's Qt Quick scene both draw in software: no
      // OpenGL context is created, no software OpenGL driver mapped.
      addChromiumFlag("--disable-gpu");
      if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
      // The engine asks whether OpenGL may be used from threads; on X, Qt
      // answers by creating a throw-away context, which loads the driver.
      if (qEnvironmentVariableIsEmpty("QT_OPENGL_NO_SANITY_CHECK")) qputenv("QT_OPENGL_NO_SANITY_CHECK", "1");
    }
    setSharedContext(!WebView::drawsInSoftware());
  });
}
}  // namespace

WebView::WebView(QWidget* parent) : View(parent) {}

bool WebView::drawsInSoftware() {
  static const bool software = softwareOnly();
  return software;
}

void WebView::showEvent(QShowEvent* event) {
  View::showEvent(event);
  if (pending_.kind != Pending::Kind::None) startEngine();
}

void WebView::startEngine() {
  if (!engineTried_) {
    engineTried_ = true;
    prepareEngine();
    if (WebEngineModule* module = media::webEngineModule()) {
      g_engineStarted = true;
      surface_.reset(module->createSurface(this));
      surface_->onLoading = [this](WebEngineSurface::LoadStatus status, const QUrl& url, const QString& error) {
        switch (status) {
          case WebEngineSurface::LoadStatus::Started: loadEvent(LoadEvent::Started, url, {}); break;
          case WebEngineSurface::LoadStatus::Succeeded: loadEvent(LoadEvent::Succeeded, url, {}); break;
          case WebEngineSurface::LoadStatus::Stopped:
            loadEvent(LoadEvent::Failed, url, error.isEmpty() ? QStringLiteral("cancelled") : error);
            break;
          case WebEngineSurface::LoadStatus::Failed:
            loadEvent(LoadEvent::Failed, url, error.isEmpty() ? QStringLiteral("load failed") : error);
            break;
        }
      };
      surface_->widget()->setGeometry(rect());
      surface_->widget()->show();
    } else {
      unavailable_ = new Label(this);
      unavailable_->setText(unavailableText());
      unavailable_->setFont(Font::system(type::kBody));
      unavailable_->setTextColor(Colors::secondaryText());
      unavailable_->setTextAlignment(Qt::AlignCenter);
      unavailable_->setNumberOfLines(0);
      unavailable_->setGeometry(rect().adjusted(20, 0, -20, 0));
      unavailable_->show();
    }
  }
  const Pending page = std::exchange(pending_, {});
  switch (page.kind) {
    case Pending::Kind::None: break;
    case Pending::Kind::Url: loadRequest(page.url); break;
    case Pending::Kind::Html: loadHTMLString(page.html, page.url); break;
  }
}

WebView::~WebView() {
  // The page goes with the QWidget children, after this: nothing it reports
  // then may reach this view.
  alive_.reset();
  if (surface_) surface_->onLoading = nullptr;
}

bool WebView::engineStarted() { return g_engineStarted; }

QString WebView::unavailableText() { return QStringLiteral("无法显示网页"); }

void WebView::layoutSubviews() {
  if (surface_) surface_->widget()->setGeometry(rect());
  if (unavailable_) unavailable_->setGeometry(rect().adjusted(20, 0, -20, 0));
}

void WebView::refuseLoad(const QUrl& url) {
  lastUrl_ = url;
  QMetaObject::invokeMethod(
      this,
      [this, url] {
        loadEvent(LoadEvent::Started, url, {});
        loadEvent(LoadEvent::Failed, url, unavailableText());
      },
      Qt::QueuedConnection);
}

void WebView::showBlank(const QUrl& url) {
  lastUrl_ = url;
  QMetaObject::invokeMethod(
      this,
      [this, url] {
        loadEvent(LoadEvent::Started, url, {});
        loadEvent(LoadEvent::Succeeded, url, {});
      },
      Qt::QueuedConnection);
}

void WebView::loadRequest(const QUrl& url) {
  if (surface_) {
    surface_->load(url);
    return;
  }
  if (engineTried_) {
    refuseLoad(url);
    return;
  }
  pending_ = {};
  if (isBlank(url)) {
    showBlank(url);
    return;
  }
  pending_ = {Pending::Kind::Url, url, {}};
  lastUrl_ = url;
  if (isVisible()) startEngine();
}

void WebView::loadHTMLString(const QString& html, const QUrl& baseUrl) {
  if (surface_) {
    surface_->setHtml(html, baseUrl);
    return;
  }
  if (engineTried_) {
    refuseLoad(baseUrl);
    return;
  }
  pending_ = {Pending::Kind::Html, baseUrl, html};
  lastUrl_ = baseUrl;
  if (isVisible()) startEngine();
}

void WebView::reload() {
  if (surface_) surface_->reload();
  else if (engineTried_) {
    if (!lastUrl_.isEmpty()) refuseLoad(lastUrl_);
  } else if (pending_.kind == Pending::Kind::None && !lastUrl_.isEmpty()) {
    loadRequest(lastUrl_);
  }
}

void WebView::stopLoading() {
  if (surface_) surface_->stop();
  else pending_ = {};
}

void WebView::goBack() {
  if (surface_) surface_->back();
}

bool WebView::canGoBack() const { return surface_ && surface_->canGoBack(); }

void WebView::clearHistory() {
  if (surface_) surface_->clearHistory();
}

QUrl WebView::url() const { return surface_ ? surface_->url() : lastUrl_; }

QString WebView::title() const { return surface_ ? surface_->title() : QString(); }

void WebView::evaluateJavaScript(const QString& script, std::function<void(const QString&)> done) {
  if (!surface_) {
    QMetaObject::invokeMethod(
        this, [done = std::move(done)] { if (done) done(QString()); }, Qt::QueuedConnection);
    return;
  }
  surface_->runJavaScript(script, [alive = std::weak_ptr<const char>(alive_), done = std::move(done)](const QVariant& result) {
    if (!alive.expired() && done) done(result.toString());
  });
}

void WebView::loadEvent(LoadEvent event, const QUrl& url, const QString& error) {
  QPointer<WebView> self(this);
  switch (event) {
    case LoadEvent::Started:
      ++loadsInFlight_;
      if (auto* d = delegate_.get()) d->webViewDidStartLoad(this);
      if (self && onStartLoad) onStartLoad();
      break;
    case LoadEvent::Succeeded:
      if (loadsInFlight_ > 0) --loadsInFlight_;
      if (auto* d = delegate_.get()) d->webViewDidFinishLoad(this);
      if (self && onFinishLoad) onFinishLoad();
      break;
    case LoadEvent::Failed:
      if (loadsInFlight_ > 0) --loadsInFlight_;
      // Without the query, which may name the customer: which of its values
      // are secret only the app knows.
      base::log(QStringLiteral("WebView: load of %1 failed: %2").arg(url.toString(QUrl::RemoveQuery), error));
      if (auto* d = delegate_.get()) d->didFailLoadWithError(this, error);
      if (self && onFailLoad) onFailLoad(error);
      break;
  }
}

}  // namespace ui
