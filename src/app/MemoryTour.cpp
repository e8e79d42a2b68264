#include "app/MemoryTour.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <cstdio>

#include "common/MyUtil.h"
#include "ui/media/WebView.h"
#include "ui/navigation/NavigationController.h"
#include "ui/navigation/Storyboard.h"
#include "ui/navigation/TabBarController.h"
#include "ui/navigation/Window.h"
#include "web/GlobalWebViewVC.h"

namespace {

void report(const char* stage) {
  std::printf("rss %s %ld\n", stage, MemoryTour::residentKb());
  std::fflush(stdout);
}

// Lets queued work, transitions and painting of one step finish.
void settle(ui::Window* window, int ms) {
  QTimer::singleShot(0, window, [] {});
  const qint64 until = QDateTime::currentMSecsSinceEpoch() + ms;
  while (QDateTime::currentMSecsSinceEpoch() < until) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    window->repaint();
  }
}

class Tour : public QObject {
 public:
  explicit Tour(ui::Window* window) : QObject(window), window_(window) { window->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !started_) {
      started_ = true;
      QTimer::singleShot(0, this, [this] { run(); });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void run() {
    report("first-frame");
    auto* tabs = qobject_cast<ui::TabBarController*>(window_->rootViewController());
    if (tabs) {
      for (int i = 0; i < tabs->viewControllers().size(); ++i) {
        tabs->setSelectedIndex(i);
        settle(window_, 150);
      }
      MyUtil::showLoginVC(tabs->selectedViewController());
      settle(window_, 600);
    }
    report("tabs-login");
    const QString url = qEnvironmentVariable("ORVANE_MEMORY_TOUR_URL");
    if (url.isEmpty() || !tabs) {
      QCoreApplication::quit();
      return;
    }
    ui::ViewController* top = tabs;
    while (top->presentedViewController()) top = top->presentedViewController();
    auto* nav = qobject_cast<ui::NavigationController*>(top);
    ui::Storyboard* other = ui::Storyboard::named(QStringLiteral("Other"));
    auto* page = other ? qobject_cast<GlobalWebViewVC*>(other->instantiate(QStringLiteral("globalWebViewVC"))) : nullptr;
    if (!nav || !page) {
      std::fprintf(stderr, "memory tour: no navigation controller or web-page screen\n");
      QCoreApplication::exit(1);
      return;
    }
    page->strTitle = QStringLiteral("网页");
    page->url = url;
    nav->pushViewController(page, true);
    QPointer<GlobalWebViewVC> shown(page);
    const qint64 until = QDateTime::currentMSecsSinceEpoch() + 20000;
    while (shown && QDateTime::currentMSecsSinceEpoch() < until) {
      settle(window_, 100);
      ui::WebView* web = shown->webView();
      if (web && !web->isLoading() && web->title() == QStringLiteral("memory tour")) break;
    }
    settle(window_, 300);
    report("web-page");
    QCoreApplication::quit();
  }

  ui::Window* window_;
  bool started_ = false;
};

}  // namespace

void MemoryTour::startIfAsked(ui::Window* window) {
  if (!window || !qEnvironmentVariableIsSet("ORVANE_MEMORY_TOUR")) return;
  new Tour(window);
}

long MemoryTour::residentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return 0;
}
