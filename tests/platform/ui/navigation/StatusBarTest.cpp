// The status bar's clock: it shows the time of day and turns with the minute,
// not whenever something else happens to repaint the bar.
#include <gtest/gtest.h>

#include <QDateTime>

#include "base/Clock.h"
#include "ui/navigation/Window.h"

namespace {

TEST(StatusBarTest, TheClockTurnsAtEachMinute) {
  base::ScopedManualClock clock;
  clock.clock().setCurrentDateTime(QDateTime(QDate(2026, 12, 14), QTime(9, 59, 30, 250)));
  ui::Window window;
  EXPECT_EQ(window.statusBarTime(), QStringLiteral("09:59"));
  clock.advance(29.7);
  EXPECT_EQ(window.statusBarTime(), QStringLiteral("09:59")) << "50 ms before the minute";
  clock.advance(0.05);
  EXPECT_EQ(window.statusBarTime(), QStringLiteral("10:00"));
  clock.advance(59.99);
  EXPECT_EQ(window.statusBarTime(), QStringLiteral("10:00"));
  clock.advance(0.01);
  EXPECT_EQ(window.statusBarTime(), QStringLiteral("10:01"));
  // Every minute of a long stretch, over midnight too.
  clock.clock().setCurrentDateTime(QDateTime(QDate(2026, 12, 14), QTime(23, 58, 0)));
  clock.advance(60);
  EXPECT_EQ(window.statusBarTime(), QStringLiteral("23:59"));
  clock.advance(60);
  EXPECT_EQ(window.statusBarTime(), QStringLiteral("00:00"));
  clock.advance(3 * 3600);
  EXPECT_EQ(window.statusBarTime(), QStringLiteral("03:00"));
}

TEST(StatusBarTest, AManualClockWithoutATimeKeepsTheSystemsTime) {
  base::ScopedManualClock clock;
  const QDateTime before = QDateTime::currentDateTime();
  const QDateTime shown = clock.clock().currentDateTime();
  const QDateTime after = QDateTime::currentDateTime();
  EXPECT_LE(before, shown);
  EXPECT_LE(shown, after);
}

}  // namespace
