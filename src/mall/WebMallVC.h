#pragma once
// The web mall, root of the Mall tab by default: the server's shop page for
// the logged-in customer in a web view, with back and refresh bar buttons.
// While nobody is logged in a cover with a login button lies over the screen,
// the page is blank and hidden under it, and the bar buttons are gone.
//
// The shop's page is the first page of the history: back goes back within
// the shop and, on its first page, loads that page again; refresh loads the
// page shown again, or the shop when no page of it is shown.
//
// The page is loaded at start when someone is logged in, and again on an
// appearance after the tab was seen logged out or after the logged-in
// customer changed; otherwise it keeps what it shows. Every load that starts
// shows one progress overlay and every load that ends in any way hides one; a
// failed load says so with a toast.
//
// Storyboard "Mall", scene "webMallVC" (lays out the web view, the bar
// buttons and the logged-out cover). Main thread only.

#include <QPointer>
#include <QString>

#include "ui/media/WebView.h"
#include "ui/navigation/ViewController.h"

#include "ui/views/Button.h"

class WebMallVC : public ui::ViewController, public ui::WebViewDelegate {
  Q_OBJECT
 public:
  explicit WebMallVC(QObject* parent = nullptr);
  ~WebMallVC() override;

  // Outlets, set by the scene.
  QPointer<ui::WebView> webView;
  QPointer<ui::BarButtonItem> btnBack;
  QPointer<ui::BarButtonItem> btnRefresh;
  // The logged-out cover and its login button.
  QPointer<ui::View> viewCover;
  QPointer<ui::Button> btnToLogin;

  // Actions.
  void btnToLogin_Click();
  void btnBack_Click();
  void btnRefresh_Click();

  void webViewDidStartLoad(ui::WebView* webView) override;
  void webViewDidFinishLoad(ui::WebView* webView) override;
  void didFailLoadWithError(ui::WebView* webView, const QString& error) override;

  bool nextTimeNeedRefresh() const { return nextTimeNeedRefresh_; }
  // The customer whose shop was loaded last ("" when none).
  QString loadedUserCode() const { return loadedUserCode_; }

  // The shop page for a customer.
  static QString shopUrl(const QString& userCode);
  static QString loadingText() { return QStringLiteral("加载中，请稍候"); }
  static QString failedText() { return QStringLiteral("页面加载失败，请稍后重试"); }

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  void initView();
  void initData();
  void loadShop();
  void hideOneOverlay();
  // After a load ended: the shop's page just loaded becomes the first page.
  void loadEnded(ui::WebView* web);

  QPointer<ui::BarButtonItem> leftButton_;
  QPointer<ui::BarButtonItem> rightButton_;
  bool nextTimeNeedRefresh_ = true;
  QString loadedUserCode_;
  bool shopIsFirstPage_ = false;
};
