#include "mall/WebMallVC.h"

#include <QUrl>

#include "account/Session.h"
#include "base/Log.h"
#include "common/MyUtil.h"
#include "ui/overlays/ProgressHud.h"
#include "ui/views/Button.h"
#include "web/WebPageLink.h"

WebMallVC::WebMallVC(QObject* parent) : ViewController(parent) {}

WebMallVC::~WebMallVC() = default;

void WebMallVC::viewDidLoad() {
  ViewController::viewDidLoad();
  initView();
  initData();
}

void WebMallVC::initView() {
  if (webView) {
    webView->setBackgroundColor(Qt::transparent);
    webView->setDelegate(this);
  }
  rightButton_ = navigationItem()->rightBarButtonItem();
  leftButton_ = navigationItem()->leftBarButtonItem();
}

void WebMallVC::initData() {
  if (Session::isLoggedIn()) {
    nextTimeNeedRefresh_ = false;
    loadShop();
  } else {
    nextTimeNeedRefresh_ = true;
  }
}

QString WebMallVC::shopUrl(const QString& userCode) {
  return WebPageLink::serverPage(QStringLiteral("phone_toIosShop.do"), {{QStringLiteral("user_code"), userCode}});
}

void WebMallVC::loadShop() {
  loadedUserCode_ = Session::userInfoValue(QStringLiteral("user_code"));
  const QString url = shopUrl(loadedUserCode_);
  base::log(WebPageLink::forLog(url));
  if (!webView) return;
  // The shop's page becomes the first of the history once its load ends, so
  // that back never leads to the blank page of the logged-out look or to an
  // earlier customer's pages.
  shopIsFirstPage_ = true;
  webView->loadRequest(QUrl(url));
}

void WebMallVC::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  if (!Session::isLoggedIn()) {
    if (viewCover) {
      viewCover->setFrame(view()->bounds());
      viewCover->show();
      viewCover->raise();
    }
    if (webView) {
      webView->loadRequest(QUrl(QStringLiteral("about:blank")));
      // The engine's page is a window of its own that draws over its
      // siblings, the cover included: hidden while the cover is up.
      webView->hide();
    }
    nextTimeNeedRefresh_ = true;
    loadedUserCode_.clear();
    // Kept by the screen, so that taking them off the bar does not delete them.
    if (rightButton_) rightButton_->setParent(this);
    if (leftButton_) leftButton_->setParent(this);
    navigationItem()->setRightBarButtonItem(nullptr);
    navigationItem()->setLeftBarButtonItem(nullptr);
    return;
  }
  // Another customer logged in since the page was loaded: his shop, not the
  // previous customer's.
  if (Session::userInfoValue(QStringLiteral("user_code")) != loadedUserCode_) nextTimeNeedRefresh_ = true;
  if (!nextTimeNeedRefresh_) return;
  if (viewCover) viewCover->hide();
  if (webView) webView->show();
  loadShop();
  nextTimeNeedRefresh_ = false;
  navigationItem()->setRightBarButtonItem(rightButton_);
  navigationItem()->setLeftBarButtonItem(leftButton_);
}

void WebMallVC::btnToLogin_Click() { MyUtil::showLoginVC(this); }

void WebMallVC::btnBack_Click() {
  if (!webView) return;
  if (webView->canGoBack())
    webView->goBack();
  else
    btnRefresh_Click();
}

void WebMallVC::btnRefresh_Click() {
  if (!webView || !Session::isLoggedIn()) return;
  // A page of the shop is loaded again; anything else (a blank page) gives way
  // to the shop.
  const QString scheme = webView->url().scheme();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
    webView->reload();
  else
    loadShop();
}

void WebMallVC::webViewDidStartLoad(ui::WebView*) {
  ui::ProgressHud* hud = ui::ProgressHud::showHUDAddedTo(view(), true);
  hud->setLabelText(loadingText());
}

void WebMallVC::webViewDidFinishLoad(ui::WebView* web) {
  hideOneOverlay();
  loadEnded(web);
}

void WebMallVC::loadEnded(ui::WebView* web) {
  if (!shopIsFirstPage_ || !web || web->isLoading()) return;
  shopIsFirstPage_ = false;
  web->clearHistory();
}

void WebMallVC::didFailLoadWithError(ui::WebView* web, const QString& error) {
  hideOneOverlay();
  loadEnded(web);
  base::log(QStringLiteral("WebMallVC: load failed: %1").arg(error));
  // A page replaced by the next one, or the blank page of the logged-out
  // look, is no failure the customer needs to hear of.
  if (web && web->isLoading()) return;
  if (!Session::isLoggedIn()) return;
  MyUtil::showHud(view(), failedText());
}

void WebMallVC::hideOneOverlay() { ui::ProgressHud::hideHUDForView(view(), true); }
