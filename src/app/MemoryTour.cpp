/*
 * Runs the memory tour from a window event filter. The first paint schedules run, which goes
 * through the stages in order and reports memory after each. Native stages end with settle, a
 * fixed-time loop that pumps events and repaints; web stages poll waitForPage until the page's
 * title matches or 20 s pass. Any failure prints to standard error and exits with code 1;
 * otherwise run quits with code 0. Memory figures come from parsing /proc files, and are 0 when a
 * file or field cannot be read.
 */
#include "app/MemoryTour.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <functional>

#include "account/Session.h"
#include "base/UserDefaults.h"
#include "common/MyUtil.h"
#include "mall/WebMallVC.h"
#include "net/ServerConfig.h"
#include "ui/media/WebView.h"
#include "ui/navigation/NavigationController.h"
#include "ui/navigation/Storyboard.h"
#include "ui/navigation/TabBarController.h"
#include "ui/navigation/Window.h"
#include "web/GlobalWebViewVC.h"

namespace {

// Flushes so that a reader of the pipe gets both lines before the process quits.
void report(const char* stage) {
  std::printf("rss %s %ld\n", stage, MemoryTour::residentKb());
  std::printf("dirty %s %ld\n", stage, MemoryTour::privateDirtyKb());
  std::fflush(stdout);
}

// Lets queued work, transitions and painting of one step finish.
void settle(ui::Window* window, int ms) {
  QTimer::singleShot(0, window, [] {});
  // Bounded by time, not by a condition: each call takes about ms milliseconds.
  const qint64 until = QDateTime::currentMSecsSinceEpoch() + ms;
  while (QDateTime::currentMSecsSinceEpoch() < until) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    window->repaint();
  }
}

class Tour : public QObject {
 public:
  // Owned by the window as its parent; it watches the window for the first paint.
  explicit Tour(ui::Window* window) : QObject(window), window_(window) { window->installEventFilter(this); }

 protected:
  // Only the first Paint starts the tour, on the next loop turn and outside the paint handler.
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
    if (!tabs) {
      std::fprintf(stderr, "memory tour: no tabs\n");
      QCoreApplication::exit(1);
      return;
    }
    const int mall = mallTab(tabs);
    // Every tab but the mall is shown for 150 ms in turn; when mallTab finds none (-1), every tab
    // is shown.
    for (int i = 0; i < tabs->viewControllers().size(); ++i) {
      if (i == mall) continue;
      tabs->setSelectedIndex(i);
      settle(window_, 150);
    }
    // Presented over the tab that was selected last.
    MyUtil::showLoginVC(tabs->selectedViewController());
    settle(window_, 600);
    report("native");

    const QString server = qEnvironmentVariable("ORVANE_MEMORY_TOUR_SERVER");
    // Without a server, the web-mall stage and its report are skipped.
    if (!server.isEmpty()) {
      if (!showWebMall(tabs, mall, server)) {
        std::fprintf(stderr, "memory tour: the web mall did not load\n");
        QCoreApplication::exit(1);
        return;
      }
      report("web-mall");
    }

    const QString url = qEnvironmentVariable("ORVANE_MEMORY_TOUR_URL");
    if (url.isEmpty()) {
      QCoreApplication::quit();
      return;
    }
    // Follows the chain of presented screens to the top one; when nothing is presented, it takes
    // the selected tab's controller, which must be a navigation controller.
    ui::ViewController* top = tabs;
    while (top->presentedViewController()) top = top->presentedViewController();
    if (top == tabs) top = tabs->selectedViewController();
    auto* nav = qobject_cast<ui::NavigationController*>(top);
    ui::Storyboard* other = ui::Storyboard::named(QStringLiteral("Other"));
    // Null when the storyboard or the scene is missing, or when the scene is not a
    // GlobalWebViewVC.
    auto* page = other ? qobject_cast<GlobalWebViewVC*>(other->instantiate(QStringLiteral("globalWebViewVC"))) : nullptr;
    if (!nav || !page) {
      std::fprintf(stderr, "memory tour: no navigation controller or web-page screen\n");
      QCoreApplication::exit(1);
      return;
    }
    page->strTitle = QStringLiteral("网页");
    page->url = url;
    nav->pushViewController(page, true);
    // Tracks the pushed page so the wait ends if the page is destroyed.
    QPointer<GlobalWebViewVC> shown(page);
    waitForPage([&shown] { return shown ? shown->webView() : nullptr; });
    report("web-page");
    QCoreApplication::quit();
  }

  // The tab whose root is the web mall, -1 when none is.
  static int mallTab(ui::TabBarController* tabs) {
    for (int i = 0; i < tabs->viewControllers().size(); ++i) {
      auto* nav = qobject_cast<ui::NavigationController*>(tabs->viewControllers()[i]);
      if (nav && qobject_cast<WebMallVC*>(nav->rootViewController())) return i;
    }
    return -1;
  }

  // Closes the login screen, logs the demo customer in against `server` and
  // shows the web mall until its page has loaded.
  bool showWebMall(ui::TabBarController* tabs, int mall, const QString& server) {
    // mallTab gives -1 when no tab holds the mall.
    if (mall < 0) return false;
    // Closes the login screen opened in the native stage, without animation.
    if (ui::ViewController* login = tabs->presentedViewController()) login->dismissViewController(false);
    settle(window_, 300);
    // Set before the session is written and the mall tab is selected, so the mall's requests go to
    // the tour's server.
    ServerConfig::setBaseUrl(server);
    base::UserDefaults& defaults = base::UserDefaults::standard();
    // Writes a logged-in session with a fixed customer code under Session's keys.
    defaults.setString(Session::kIsLogin, QStringLiteral("1"));
    defaults.setDictionary(Session::kUserInfo, {{QStringLiteral("user_code"), QStringLiteral("U1001")}});
    tabs->setSelectedIndex(mall);
    auto* nav = qobject_cast<ui::NavigationController*>(tabs->selectedViewController());
    QPointer<WebMallVC> web(nav ? qobject_cast<WebMallVC*>(nav->rootViewController()) : nullptr);
    if (!web) return false;
    return waitForPage([&web]() -> ui::WebView* { return web ? web->webView.data() : nullptr; });
  }

  // Waits (up to 20 s) until the web view `view()` gives has loaded the tour's
  // page, and lets its drawing settle.
  bool waitForPage(const std::function<ui::WebView*()>& view) {
    bool loaded = false;
    const qint64 until = QDateTime::currentMSecsSinceEpoch() + 20000;
    // Polls after each 100 ms of settling; a page counts as loaded only when it has stopped
    // loading and its title matches.
    while (!loaded && QDateTime::currentMSecsSinceEpoch() < until) {
      settle(window_, 100);
      ui::WebView* web = view();
      // A web view that is gone ends the wait as not loaded.
      if (!web) break;
      loaded = !web->isLoading() && web->title() == QStringLiteral("memory tour");
    }
    // Settles even after a time-out, so the report that follows comes after the last drawing.
    settle(window_, 300);
    return loaded;
  }

  ui::Window* window_;
  bool started_ = false;
};

}  // namespace

void MemoryTour::start(ui::Window* window) {
  if (!window) return;
  // The window owns the tour as its parent.
  new Tour(window);
}

long MemoryTour::residentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return 0;
}

long MemoryTour::privateDirtyKb() { return smapsRollupKb("Private_Dirty"); }

long MemoryTour::smapsRollupKb(const char* field, long long pid) {
  // pid 0 reads this process through /proc/self; any other pid reads that process's file, and
  // gives 0 when the file cannot be opened.
  QFile rollup(pid ? QStringLiteral("/proc/%1/smaps_rollup").arg(pid) : QStringLiteral("/proc/self/smaps_rollup"));
  if (!rollup.open(QIODevice::ReadOnly)) return 0;
  // With the colon, only a line starting with the exact field name matches: "Private_Dirty: 2048
  // kB" yields 2048.
  const QByteArray prefix = QByteArray(field) + ':';
  for (const QByteArray& line : rollup.readAll().split('\n'))
    if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
  return 0;
}
