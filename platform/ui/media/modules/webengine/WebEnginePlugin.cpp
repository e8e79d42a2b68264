// The web engine module: page views over Qt WebEngine, loaded by the app the
// first time it makes a web view.

#include <QObject>
#include <QPointer>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "ui/media/MediaModules.h"

namespace {

class Surface : public ui::WebEngineSurface {
 public:
  explicit Surface(QWidget* parent) : view_(new QWebEngineView(parent)) {
    QWebEnginePage* page = view_->page();
    page->setBackgroundColor(Qt::transparent);
    view_->setAttribute(Qt::WA_TranslucentBackground);
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    view_->settings()->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    // The pages are made for a phone, which shows no scroll bars beside them.
    view_->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    connection_ = QObject::connect(page, &QWebEnginePage::loadingChanged, view_, [this](const QWebEngineLoadingInfo& info) {
      using S = ui::WebEngineSurface::LoadStatus;
      S status = S::Failed;
      switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus: status = S::Started; break;
        case QWebEngineLoadingInfo::LoadSucceededStatus: status = S::Succeeded; break;
        case QWebEngineLoadingInfo::LoadStoppedStatus: status = S::Stopped; break;
        case QWebEngineLoadingInfo::LoadFailedStatus: status = S::Failed; break;
      }
      if (onLoading) onLoading(status, info.url(), info.errorString());
    });
  }
  // The view belongs to its parent widget, which deletes it after this.
  ~Surface() override { QObject::disconnect(connection_); }
  QWidget* widget() override { return view_; }
  void load(const QUrl& url) override { view_->load(url); }
  void setHtml(const QString& html, const QUrl& baseUrl) override { view_->setHtml(html, baseUrl); }
  void reload() override { view_->reload(); }
  void stop() override { view_->stop(); }
  void back() override { view_->back(); }
  bool canGoBack() const override { return view_->history()->canGoBack(); }
  void clearHistory() override { view_->history()->clear(); }
  QUrl url() const override { return view_->url(); }
  QString title() const override { return view_->title(); }
  void runJavaScript(const QString& script, std::function<void(const QVariant&)> done) override {
    view_->page()->runJavaScript(script, [done = std::move(done)](const QVariant& result) {
      if (done) done(result);
    });
  }

 private:
  QWebEngineView* view_;
  QMetaObject::Connection connection_;
};

class WebEnginePlugin : public QObject, public ui::WebEngineModule {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID ORVANE_WEBENGINE_MODULE_IID)
  Q_INTERFACES(ui::WebEngineModule)
 public:
  ui::WebEngineSurface* createSurface(QWidget* parent) override {
    // The app made the shared OpenGL context before loading this module, or
    // chose software drawing for Chromium and Qt Quick.
    return new Surface(parent);
  }
};

}  // namespace

#include "WebEnginePlugin.moc"
