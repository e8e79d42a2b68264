#include "ui/media/WebView.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QPointer>

#include <unistd.h>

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

// The web engine expects the process-wide shared OpenGL context that Qt makes
// at start-up when asked to (Qt::AA_ShareOpenGLContexts). The app does not
// ask, so that a launch maps no OpenGL driver; the context is made here, once,
// before the engine's module loads, and lives as long as the process.
void makeSharedContext() {
  if (QOpenGLContext::globalShareContext()) return;
  auto* context = new QOpenGLContext(QCoreApplication::instance());
  context->setFormat(QSurfaceFormat::defaultFormat());
  if (!context->create()) base::log(QStringLiteral("WebView: no OpenGL context, the web engine draws in software"));
  qt_gl_set_global_share_context(context);
}

// Runs once, right before the first web view exists.
void prepareEngine() {
  static base::Once once;
  once.call([] {
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
      // Chromium refuses to run its sandbox as root.
      qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
      base::log(QStringLiteral("WebView: running as root, web engine sandbox disabled"));
    }
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
      // No GPU without a display: let Chromium draw in software.
      QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
      if (!flags.contains("--disable-gpu")) {
        if (!flags.isEmpty()) flags += ' ';
        flags += "--disable-gpu";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
      }
    }
    makeSharedContext();
  });
}
}  // namespace

WebView::WebView(QWidget* parent) : View(parent) {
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
    return;
  }
  unavailable_ = new Label(this);
  unavailable_->setText(unavailableText());
  unavailable_->setFont(Font::system(15));
  unavailable_->setTextColor(Colors::secondaryText());
  unavailable_->setTextAlignment(Qt::AlignCenter);
  unavailable_->setNumberOfLines(0);
  unavailable_->setGeometry(rect());
  unavailable_->show();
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

void WebView::loadRequest(const QUrl& url) {
  if (surface_) surface_->load(url);
  else refuseLoad(url);
}

void WebView::loadHTMLString(const QString& html, const QUrl& baseUrl) {
  if (surface_) surface_->setHtml(html, baseUrl);
  else refuseLoad(baseUrl);
}

void WebView::reload() {
  if (surface_) surface_->reload();
  else if (!lastUrl_.isEmpty()) refuseLoad(lastUrl_);
}

void WebView::stopLoading() {
  if (surface_) surface_->stop();
}

void WebView::goBack() {
  if (surface_) surface_->back();
}

bool WebView::canGoBack() const { return surface_ && surface_->canGoBack(); }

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
      base::log(QStringLiteral("WebView: load of %1 failed: %2").arg(url.toString(), error));
      if (auto* d = delegate_.get()) d->didFailLoadWithError(this, error);
      if (self && onFailLoad) onFailLoad(error);
      break;
  }
}

}  // namespace ui
