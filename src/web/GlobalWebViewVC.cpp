/*
 * Drives the web-page screen: viewDidLoad styles the web view outlet and then sets the title and
 * starts the first load. The delegate callbacks pair each load's start with one overlay shown and
 * each end with one hidden.
 */
#include "web/GlobalWebViewVC.h"

#include <QUrl>

#include "base/Log.h"
#include "web/WebPageLink.h"
#include "ui/overlays/ProgressHud.h"

GlobalWebViewVC::GlobalWebViewVC(QObject* parent) : ViewController(parent) {}

void GlobalWebViewVC::viewDidLoad() {
  ViewController::viewDidLoad();
  initView();
  initData();
}

void GlobalWebViewVC::initView() {
  if (!webView_) return;
  // The web view turns nothing of the page into links and draws no background
  // of its own.
  webView_->setBackgroundColor(Qt::transparent);
  webView_->setDelegate(this);
}

void GlobalWebViewVC::initData() {
  navigationItem()->setTitle(strTitle);
  // The URL is logged, with its masked query, before any check, so a link refused below still
  // appears in the log.
  base::log(WebPageLink::forLog(url));
  if (!webView_) return;
  if (!WebPageLink::isLoadable(url)) {
    base::log(QStringLiteral("GlobalWebViewVC: not a web address, not loaded: %1").arg(WebPageLink::forLog(url)));
    return;
  }
  webView_->loadRequest(QUrl(url));
}

void GlobalWebViewVC::btnRefresh_Click() {
  if (webView_) webView_->reload();
}

void GlobalWebViewVC::webViewDidStartLoad(ui::WebView*) {
  ui::ProgressHud* hud = ui::ProgressHud::showHUDAddedTo(view(), true);
  hud->setLabelText(loadingText());
}

void GlobalWebViewVC::webViewDidFinishLoad(ui::WebView*) { hideOneOverlay(); }

void GlobalWebViewVC::didFailLoadWithError(ui::WebView*, const QString&) { hideOneOverlay(); }

void GlobalWebViewVC::hideOneOverlay() { ui::ProgressHud::hideHUDForView(view(), true); }
