/*
 * Tests how ui::Application routes URLs. A tel: URL with no handler is refused and logged without
 * its number, and a registered scheme handler gets its URLs. A testing opener captures every URL,
 * and empty or scheme-less input is refused. SetUp collects log lines through a sink, and TearDown
 * removes the sink and clears the shared application's opener and tel handler so later tests start
 * without them.
 */
#include <gtest/gtest.h>

#include "base/Log.h"
#include "ui/navigation/Application.h"

namespace {

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The returned id is kept so TearDown can remove this sink, which captures this and appends to
    // the fixture's list.
    sink = base::addLogSink([this](const QString& line) { logged.append(line); });
  }
  void TearDown() override {
    base::removeLogSink(sink);
    ui::Application::shared().setUrlOpenerForTesting({});
    ui::Application::shared().setUrlHandler(QStringLiteral("tel"), {});
  }
  int sink = 0;
  QStringList logged;
};

TEST_F(ApplicationTest, TelephoneUrlWithoutHandlerDoesNothing) {
  auto& app = ui::Application::shared();
  const QUrl tel(QStringLiteral("tel:4008123456"));
  EXPECT_FALSE(app.canOpenURL(tel));
  EXPECT_FALSE(app.openURL(tel));
  // One line in all, across both the canOpenURL and the openURL call.
  ASSERT_EQ(logged.size(), 1);
  EXPECT_TRUE(logged[0].contains(QStringLiteral("tel:")));
  EXPECT_FALSE(logged[0].contains(QStringLiteral("4008123456"))) << "the log never shows a phone number";
}

TEST_F(ApplicationTest, RegisteredHandlerTakesItsScheme) {
  auto& app = ui::Application::shared();
  QList<QUrl> dialled;
  // Registered as "TEL" yet matched by "tel:" URLs, so the scheme lookup ignores case.
  app.setUrlHandler(QStringLiteral("TEL"), [&](const QUrl& url) {
    dialled.append(url);
    return true;
  });
  EXPECT_TRUE(app.canOpenURL(QUrl(QStringLiteral("tel:4008123456"))));
  EXPECT_TRUE(app.openURL(QUrl(QStringLiteral("tel:4008123456"))));
  EXPECT_FALSE(app.openURL(QUrl(QStringLiteral("app-settings:"))));
  ASSERT_EQ(dialled.size(), 1);
  // For a tel: URL QUrl holds the number in path(), which reaches the handler unchanged.
  EXPECT_EQ(dialled[0].path(), QStringLiteral("4008123456"));
}

TEST_F(ApplicationTest, TestOpenerCapturesEveryUrl) {
  auto& app = ui::Application::shared();
  QList<QUrl> opened;
  // No tel handler is set in this test, yet the tel: URL below opens: the opener receives every
  // URL, in call order.
  app.setUrlOpenerForTesting([&](const QUrl& url) {
    opened.append(url);
    return true;
  });
  EXPECT_TRUE(app.openURL(QUrl(QStringLiteral("https://example.org/a"))));
  EXPECT_TRUE(app.openURL(QUrl(QStringLiteral("tel:110"))));
  EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.org/a")), QUrl(QStringLiteral("tel:110"))}));
}

TEST_F(ApplicationTest, RefusesWhatIsNotAUrl) {
  auto& app = ui::Application::shared();
  EXPECT_FALSE(app.canOpenURL(QUrl()));
  EXPECT_FALSE(app.openURL(QUrl()));
  // "just text" parses with no scheme, so it cannot be opened, while an http URL with a host can.
  EXPECT_FALSE(app.canOpenURL(QUrl(QStringLiteral("just text"))));
  EXPECT_TRUE(app.canOpenURL(QUrl(QStringLiteral("http://127.0.0.1/"))));
}

}  // namespace
