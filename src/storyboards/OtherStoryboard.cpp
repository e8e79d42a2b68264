// The "Other" storyboard: screens opened from several places — the web-page
// screen (and, once written, the login screen).

#include <QVBoxLayout>

#include "web/GlobalWebViewVC.h"
#include "storyboards/Storyboards.h"
#include "ui/views/Image.h"
#include "ui/navigation/Storyboard.h"
#include "ui/navigation/ViewController.h"
#include "ui/media/WebView.h"

namespace storyboards {

namespace {

// The web view fills the screen's content area; the refresh button sits on
// the right of the navigation bar.
ui::ViewController* makeGlobalWebViewVC() {
  auto* vc = new GlobalWebViewVC;
  vc->setSceneBuilder([vc](ui::View* root) {
    root->setBackgroundColor(Qt::white);
    auto* web = new ui::WebView(root);
    auto* fill = new QVBoxLayout(root);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(web);
    vc->setWebView(web);
    vc->navigationItem()->setRightBarButtonItem(
        new ui::BarButtonItem(ui::Image::named(QStringLiteral("icon_refresh")), [vc] { vc->btnRefresh_Click(); }));
  });
  return vc;
}

}  // namespace

void registerOther() {
  registerScene(kGlobalWebViewVC, makeGlobalWebViewVC);
}

}  // namespace storyboards
