#include "ui/media/WebView.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

#include "base/Dispatch.h"
#include "base/Log.h"

namespace ui {

namespace {
bool g_engineStarted = false;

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
  });
  g_engineStarted = true;
}
}  // namespace

WebView::WebView(QWidget* parent) : View(parent) {
  prepareEngine();
  view_ = new QWebEngineView(this);
  QWebEnginePage* page = view_->page();
  page->setBackgroundColor(Qt::transparent);
  view_->setAttribute(Qt::WA_TranslucentBackground);
  view_->setContextMenuPolicy(Qt::NoContextMenu);
  view_->settings()->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
  connect(page, &QWebEnginePage::loadingChanged, this, &WebView::loadingChanged);
  view_->setGeometry(rect());
  view_->show();
}

WebView::~WebView() = default;

bool WebView::engineStarted() { return g_engineStarted; }

void WebView::layoutSubviews() {
  if (view_) view_->setGeometry(rect());
}

void WebView::loadRequest(const QUrl& url) { view_->load(url); }

void WebView::loadHTMLString(const QString& html, const QUrl& baseUrl) { view_->setHtml(html, baseUrl); }

void WebView::reload() { view_->reload(); }

void WebView::stopLoading() { view_->stop(); }

void WebView::goBack() { view_->back(); }

bool WebView::canGoBack() const { return view_->history()->canGoBack(); }

QUrl WebView::url() const { return view_->url(); }

QString WebView::title() const { return view_->title(); }

void WebView::evaluateJavaScript(const QString& script, std::function<void(const QString&)> done) {
  QPointer<WebView> self(this);
  view_->page()->runJavaScript(script, [self, done = std::move(done)](const QVariant& result) {
    if (self && done) done(result.toString());
  });
}

void WebView::loadingChanged(const QWebEngineLoadingInfo& info) {
  QPointer<WebView> self(this);
  switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
      ++loadsInFlight_;
      if (auto* d = delegate_.get()) d->webViewDidStartLoad(this);
      if (self && onStartLoad) onStartLoad();
      break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
      if (loadsInFlight_ > 0) --loadsInFlight_;
      if (auto* d = delegate_.get()) d->webViewDidFinishLoad(this);
      if (self && onFinishLoad) onFinishLoad();
      break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus: {
      if (loadsInFlight_ > 0) --loadsInFlight_;
      QString error = info.errorString();
      if (error.isEmpty())
        error = info.status() == QWebEngineLoadingInfo::LoadStoppedStatus ? QStringLiteral("cancelled")
                                                                          : QStringLiteral("load failed");
      base::log(QStringLiteral("WebView: load of %1 failed: %2").arg(info.url().toString(), error));
      if (auto* d = delegate_.get()) d->didFailLoadWithError(this, error);
      if (self && onFailLoad) onFailLoad(error);
      break;
    }
  }
}

}  // namespace ui
