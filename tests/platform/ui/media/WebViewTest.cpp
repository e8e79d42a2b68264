/*
 * Tests the web view's lazy engine start, its load callbacks, its scroll bars and how long it
 * keeps its delegate, against a local HTTP server on its own thread. SetUp starts the server on a
 * free loopback port, and TearDown stops and joins it. record turns the start, finish and fail
 * callbacks into the letters S, F and E, so a test compares one string. For example, "SESF" means
 * a failed load followed by a good one. Two helpers count the engine's child processes through
 * /proc and find a port with no listener.
 */
#include <QDir>
#include <QOpenGLContext>
#include <QFile>
#include <QTcpServer>

#include <httplib.h>
#include <gtest/gtest.h>

#include <thread>
#include <unistd.h>

#include "OverlayTestHelpers.h"
#include "ui/media/WebView.h"


namespace {

// Child processes of this test whose name starts with the web engine's helper.
int webEngineProcesses() {
  int count = 0;
  const QString self = QString::number(getpid());
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // Directory entries that are not readable process stat files, and processes gone since the
    // listing, are skipped.
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QString line = QString::fromUtf8(stat.readAll());
    // pid (comm) state ppid ...
    const int close = line.lastIndexOf(QLatin1Char(')'));
    // The name sits between the first '(' and the last ')', so a name holding spaces or
    // parentheses stays whole. For example, "4242 (QtWebEngineProc) S 1000 ..." gives
    // QtWebEngineProc.
    const QString comm = line.mid(line.indexOf(QLatin1Char('(')) + 1, close - line.indexOf(QLatin1Char('(')) - 1);
    // This skips the ") " after the name, so field 0 is the state and field 1 the parent pid; in
    // the example above, rest[1] is "1000".
    const QStringList rest = line.mid(close + 2).split(QLatin1Char(' '));
    // Only direct children of this test process whose name starts with the engine helper's prefix
    // are counted.
    if (rest.size() > 1 && rest[1] == self && comm.startsWith(QStringLiteral("QtWebEngine"))) ++count;
  }
  return count;
}

// A port nothing listens on.
int closedPort() {
  QTcpServer probe;
  // Port 0 lets the system choose a free port, and closing the server right away leaves that port
  // with nothing listening.
  probe.listen(QHostAddress::LocalHost, 0);
  const int port = probe.serverPort();
  probe.close();
  return port;
}

class WebViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.Get("/page", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(
          "<html><head><meta charset='utf-8'><title>签到规则</title></head>"
          "<body><p id='phone'>客服电话 4008123456</p><a id='next' href='/second'>next</a></body></html>",
          "text/html; charset=utf-8");
    });
    server.Get("/second", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html><head><title>second</title></head><body>two</body></html>", "text/html");
    });
    server.set_keep_alive_max_count(1);  // stop() need not wait for idle connections
    port = server.bind_to_any_port("127.0.0.1");
    // The server binds before listening, so the port is known before the thread starts. The wait
    // loop that follows keeps the tests from requesting pages before the server accepts.
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void TearDown() override {
    server.stop();
    thread.join();
  }
  QUrl url(const char* path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)); }

  // Records the callbacks of one web view as a sequence of letters.
  void record(ui::WebView* web) {
    web->onStartLoad = [this] { events += QLatin1Char('S'); };
    web->onFinishLoad = [this] { events += QLatin1Char('F'); };
    web->onFailLoad = [this](const QString& error) {
      events += QLatin1Char('E');
      lastError = error;
    };
  }

  httplib::Server server;
  std::thread thread;
  int port = 0;
  QString events;
  QString lastError;
};

TEST_F(WebViewTest, EngineStartsOnlyWhenAPageIsShownAndLoadsIt) {
  EXPECT_FALSE(ui::WebView::engineStarted());
  EXPECT_EQ(webEngineProcesses(), 0) << "nothing of the web engine runs before a web view exists";

  ui::View screen(QRectF(0, 0, 375, 603), nullptr);
  auto* web = new ui::WebView(&screen);
  web->setFrame(screen.bounds());
  record(web);

  // A page asked for while the view is hidden waits for the view.
  web->loadRequest(url("/page"));
  // Events are processed so that a deferred load would have begun; none does while the view is
  // hidden.
  QCoreApplication::processEvents();
  EXPECT_FALSE(ui::WebView::engineStarted());
  EXPECT_EQ(events, QString());

  // Shown blank: still no engine, and the blank page's load ends.
  web->loadRequest(QUrl(QStringLiteral("about:blank")));
  // The about:blank request replaced the pending page, so showing the view completes a blank load
  // without starting the engine.
  screen.show();
  ASSERT_TRUE(waitFor([&] { return events.size() >= 2; }, kLongWait)) << events.toStdString();
  EXPECT_EQ(events, QStringLiteral("SF"));
  EXPECT_FALSE(ui::WebView::engineStarted());
  EXPECT_FALSE(web->hasEngine());
  EXPECT_EQ(webEngineProcesses(), 0);
  // Drawing offscreen is drawing in software: no OpenGL context is made for the engine.
  EXPECT_TRUE(ui::WebView::drawsInSoftware());

  web->loadRequest(url("/page"));
  // Loading a real page into a shown view starts the engine at once, before any event processing.
  EXPECT_TRUE(ui::WebView::engineStarted());
  EXPECT_TRUE(web->hasEngine());
  // When the test runs as root, the engine's sandbox is expected to be switched off through the
  // environment.
  if (geteuid() == 0) { EXPECT_EQ(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), QByteArray("1")); }
  // The engine's shared context is described, never created.
  ASSERT_NE(QOpenGLContext::globalShareContext(), nullptr);
  EXPECT_FALSE(QOpenGLContext::globalShareContext()->isValid());
  ASSERT_TRUE(waitFor([&] { return events.size() >= 4; }, kLongWait)) << events.toStdString();
  // The first pair comes from the blank page and the second from /page.
  EXPECT_EQ(events, QStringLiteral("SFSF"));
  EXPECT_FALSE(web->isLoading());
  EXPECT_EQ(web->title(), QStringLiteral("签到规则"));
  EXPECT_GT(webEngineProcesses(), 0);

  // The telephone number stays plain text: the page has exactly its own one link.
  QString links;
  // The page holds exactly one anchor, so a count of 1 shows that the phone number was not turned
  // into a link.
  web->evaluateJavaScript(QStringLiteral("document.links.length + '|' + document.getElementById('phone').innerHTML"),
                          [&](const QString& r) { links = r; });
  ASSERT_TRUE(waitFor([&] { return !links.isEmpty(); }, kLongWait));
  EXPECT_EQ(links, QStringLiteral("1|客服电话 4008123456"));
}

TEST_F(WebViewTest, APageAskedForWhileHiddenLoadsWhenShown) {
  ui::WebView web;
  web.resize(375, 603);
  record(&web);
  web.loadRequest(url("/page"));
  QCoreApplication::processEvents();
  EXPECT_FALSE(web.hasEngine());
  EXPECT_EQ(web.url(), url("/page"));
  web.show();
  ASSERT_TRUE(waitFor([&] { return events.size() >= 2; }, kLongWait)) << events.toStdString();
  EXPECT_EQ(events, QStringLiteral("SF"));
  EXPECT_EQ(web.title(), QStringLiteral("签到规则"));
}

TEST_F(WebViewTest, PagesShowNoDesktopScrollBars) {
  ui::WebView web;
  web.resize(375, 603);
  web.show();
  record(&web);
  // A page taller and wider than the view.
  web.loadHTMLString(QStringLiteral("<!DOCTYPE html><html><body style='margin:0'><div style='width:2000px;height:5000px'>long</div>"
                                    "</body></html>"),
                     url("/"));
  ASSERT_TRUE(waitFor([&] { return events.size() >= 2; }, kLongWait)) << events.toStdString();
  ASSERT_EQ(events, QStringLiteral("SF"));
  // The width and height that scroll bars take from the page.
  QString taken;
  web.evaluateJavaScript(QStringLiteral("(window.innerWidth - document.documentElement.clientWidth) + 'x' + "
                                        "(window.innerHeight - document.documentElement.clientHeight)"),
                         [&](const QString& r) { taken = r; });
  ASSERT_TRUE(waitFor([&] { return !taken.isEmpty(); }, kLongWait));
  // "0x0" means scroll bars take no width or height from a page larger than the view in both
  // directions.
  EXPECT_EQ(taken, QStringLiteral("0x0"));
}

TEST_F(WebViewTest, ReloadAndBackReportTheirOwnLoads) {
  ui::WebView web;
  web.resize(375, 603);
  web.show();
  record(&web);
  web.loadRequest(url("/page"));
  ASSERT_TRUE(waitFor([&] { return events == QStringLiteral("SF"); }, kLongWait)) << events.toStdString();
  EXPECT_FALSE(web.canGoBack());

  web.loadRequest(url("/second"));
  ASSERT_TRUE(waitFor([&] { return events == QStringLiteral("SFSF"); }, kLongWait)) << events.toStdString();
  EXPECT_TRUE(web.canGoBack());

  web.reload();
  ASSERT_TRUE(waitFor([&] { return events == QStringLiteral("SFSFSF"); }, kLongWait)) << events.toStdString();

  web.goBack();
  ASSERT_TRUE(waitFor([&] { return events.size() >= 8; }, kLongWait)) << events.toStdString();
  // Reload made the first six letters "SFSFSF", so only the last two, from going back, are
  // checked.
  EXPECT_EQ(events.right(2), QStringLiteral("SF"));
  // The URL is polled separately because it may change after the finish callback has fired.
  EXPECT_TRUE(waitFor([&] { return web.url() == url("/page"); }, 5s));
}

TEST_F(WebViewTest, RefusedConnectionFailsTheLoad) {
  ui::WebView web;
  web.resize(375, 603);
  web.show();
  record(&web);
  web.loadRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/page").arg(closedPort())));
  ASSERT_TRUE(waitFor([&] { return events.size() >= 2; }, kLongWait)) << events.toStdString();
  // A refused connection reports a start and then a failure, with no finish.
  EXPECT_EQ(events, QStringLiteral("SE"));
  EXPECT_FALSE(lastError.isEmpty());
  EXPECT_FALSE(web.isLoading());

  // The page loads fine afterwards (what a refresh button relies on).
  web.loadRequest(url("/page"));
  ASSERT_TRUE(waitFor([&] { return events.size() >= 4; }, kLongWait)) << events.toStdString();
  // A later load on the same view succeeds, so the failure left no state that blocks further
  // loads.
  EXPECT_EQ(events, QStringLiteral("SESF"));
}

// Counts start and finish notifications, so the test can compare them with the callback letters.
struct CountingDelegate : ui::WebViewDelegate {
  int started = 0, finished = 0;
  void webViewDidStartLoad(ui::WebView*) override { ++started; }
  void webViewDidFinishLoad(ui::WebView*) override { ++finished; }
};

TEST_F(WebViewTest, DelegateIsHeldWeakly) {
  ui::WebView web;
  web.resize(375, 603);
  web.show();
  record(&web);
  auto delegate = std::make_unique<CountingDelegate>();
  web.setDelegate(delegate.get());
  web.loadRequest(url("/page"));
  ASSERT_TRUE(waitFor([&] { return events == QStringLiteral("SF"); }, kLongWait));
  EXPECT_EQ(delegate->started, 1);
  EXPECT_EQ(delegate->finished, 1);
  // After the delegate is destroyed, the reload must still run its callbacks, and delegate() must
  // return null.
  delegate.reset();
  web.reload();
  ASSERT_TRUE(waitFor([&] { return events == QStringLiteral("SFSF"); }, kLongWait));  // no crash reaching the gone delegate
  EXPECT_EQ(web.delegate(), nullptr);
}

}  // namespace

namespace {

TEST_F(WebViewTest, ScriptAnswerNeverReachesAViewBeingDestroyed) {
  auto* web = new ui::WebView;
  web->resize(375, 603);
  record(web);
  web->show();
  web->loadRequest(url("/page"));
  ASSERT_TRUE(waitFor([&] { return events == QStringLiteral("SF"); }, kLongWait)) << events.toStdString();
  // The page still owes this answer when the view goes; it answers pending
  // scripts as it is torn down, after the view's own destructor.
  bool answered = false;
  // The script is still pending when the view is deleted, so the callback must never run against a
  // view being torn down.
  web->evaluateJavaScript(QStringLiteral("document.title"), [&](const QString&) { answered = true; });
  delete web;
  EXPECT_FALSE(answered);
}

}  // namespace
