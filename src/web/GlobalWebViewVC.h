#pragma once
// The web-page screen: shows one page (a server page or an advert's page)
// under a navigation title, with a progress overlay while each load runs and a
// refresh button. The opener sets strTitle and url before the view loads; the
// screen reads them once. Only http and https URLs are loaded.
//
// Every load that starts shows one overlay and every load that ends — finished,
// failed or cancelled — hides one, so a failed page never stays blocked and
// the refresh button works after it.
//
// Made from storyboard "Other", scene "globalWebViewVC", which lays out the
// web view and the refresh button. Main thread only.

#include <QPointer>
#include <QString>

#include "ui/navigation/ViewController.h"
#include "ui/media/WebView.h"

class GlobalWebViewVC : public ui::ViewController, public ui::WebViewDelegate {
  Q_OBJECT
 public:
  explicit GlobalWebViewVC(QObject* parent = nullptr);

  QString strTitle;
  QString url;

  // Outlet, set by the scene.
  void setWebView(ui::WebView* webView) { webView_ = webView; }
  ui::WebView* webView() const { return webView_; }

  // Action of the refresh button: reloads the current page.
  void btnRefresh_Click();

  // The overlay's text while a page loads.
  static QString loadingText() { return QStringLiteral("加载中，请稍候"); }

  void webViewDidStartLoad(ui::WebView* webView) override;
  void webViewDidFinishLoad(ui::WebView* webView) override;
  void didFailLoadWithError(ui::WebView* webView, const QString& error) override;

 protected:
  void viewDidLoad() override;

 private:
  void initView();
  void initData();
  void hideOneOverlay();

  QPointer<ui::WebView> webView_;
};
