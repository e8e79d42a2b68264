#pragma once
// A web page inside a screen, over the web engine module (see MediaModules.h).
// Every load reports its start and then exactly one end: finish, or fail
// (errors, cancellation and a load replaced by another one included). The
// page background is clear and nothing on the page (telephone numbers,
// addresses, dates) is turned into links.
//
// The web engine module is loaded, and the engine starts, the first time a
// WebView is on screen with a page to show, never earlier: a page asked for
// while the view is hidden waits (it reports nothing yet) until the view is
// shown, and "about:blank" is shown without the engine (it starts and
// finishes, later) until the engine runs. When the process runs as root,
// Chromium's sandbox is switched off through its environment switch
// (QTWEBENGINE_DISABLE_SANDBOX) just before the engine starts. Where the
// engine would draw through a software OpenGL driver (no display, or no GPU
// render node) it is told to draw in software, and no OpenGL context is
// created for it (so no OpenGL driver is loaded). When the module is missing the view says that it cannot show pages,
// and every load starts and fails.
//
// Ownership: a view of its superview; the delegate is held weakly and callbacks
// run on the main thread.

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

#include "ui/views/View.h"
#include "ui/views/WeakDelegate.h"

namespace ui {

class WebView;
class WebEngineSurface;
class Label;

class WebViewDelegate : public WeakDelegate {
 public:
  virtual void webViewDidStartLoad(WebView* webView) {}
  virtual void webViewDidFinishLoad(WebView* webView) {}
  virtual void didFailLoadWithError(WebView* webView, const QString& error) {}
};

class WebView : public View {
  Q_OBJECT
 public:
  explicit WebView(QWidget* parent = nullptr);
  ~WebView() override;

  void loadRequest(const QUrl& url);
  void loadHTMLString(const QString& html, const QUrl& baseUrl = {});
  void reload();
  void stopLoading();
  void goBack();
  bool canGoBack() const;
  // Forgets every page but the one shown (or being loaded) now.
  void clearHistory();
  bool isLoading() const { return loadsInFlight_ > 0; }
  QUrl url() const;
  QString title() const;

  void setDelegate(WebViewDelegate* delegate) { delegate_.reset(delegate); }
  WebViewDelegate* delegate() const { return delegate_.get(); }

  // Called after the delegate, for each load.
  std::function<void()> onStartLoad;
  std::function<void()> onFinishLoad;
  std::function<void(const QString& error)> onFailLoad;

  // Runs `script` in the page; `done` gets its result as text (main thread).
  // Without the engine `done` gets an empty text. Once the view is being
  // destroyed `done` is never called.
  void evaluateJavaScript(const QString& script, std::function<void(const QString&)> done);

  // Whether the engine was started in this process.
  static bool engineStarted();
  // Whether this view has started the web engine (false: no page shown yet,
  // or the module is missing).
  bool hasEngine() const { return surface_ != nullptr; }
  // Whether the engine, once started, draws in software (decided once).
  static bool drawsInSoftware();
  // The text shown in place of pages when the engine is missing.
  static QString unavailableText();
  // The label that shows it; null while the engine is there.
  Label* unavailableLabel() const { return unavailable_; }

 protected:
  void layoutSubviews() override;
  void showEvent(QShowEvent* event) override;

 private:
  // A page asked for before the engine runs.
  struct Pending {
    enum class Kind { None, Url, Html } kind = Kind::None;
    QUrl url;
    QString html;
  };
  // Starts the engine (or shows that it is missing) and hands it the pending page.
  void startEngine();
  // Without the engine: a blank page that starts and finishes, later.
  void showBlank(const QUrl& url);
  enum class LoadEvent { Started, Succeeded, Failed };
  void loadEvent(LoadEvent event, const QUrl& url, const QString& error);
  // Without the engine: a load that starts and fails, later.
  void refuseLoad(const QUrl& url);

  std::unique_ptr<WebEngineSurface> surface_;
  Label* unavailable_ = nullptr;
  WeakDelegatePtr<WebViewDelegate> delegate_;
  int loadsInFlight_ = 0;
  QUrl lastUrl_;
  // Lives exactly as long as the whole WebView: script answers that come
  // later (the page answers pending scripts as it is torn down) see it gone.
  std::shared_ptr<const char> alive_ = std::make_shared<const char>(0);
  Pending pending_;
  bool engineTried_ = false;
};

}  // namespace ui
