/*
 * Exercises ui::DatePicker at 375 by 216 in the Chinese locale: the column titles of each mode,
 * spinning columns from code, dragging and wheel scrolling, clamping to a minimum and maximum, and
 * the countdown duration. The fixture counts onValueChanged calls, so tests can tell reported
 * changes from silent ones. Values set through setDate or setCountDownDuration are expected to
 * count zero. Spins and drags that move the value count once each. Results are read back through
 * date(), selectedTitle() and countDownDuration().
 */
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "OverlayTestHelpers.h"
#include "ui/views/DatePicker.h"

using ui::DatePicker;

namespace {

const QLocale kChina(QLocale::Chinese, QLocale::China);

class DatePickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    picker.resize(375, 216);
    // The locale is set before any mode or date, so every title below comes out in Chinese form.
    picker.setLocale(kChina);
    picker.onValueChanged = [this] { ++changes; };
  }
  // Seconds stay zero, so comparisons with date() are exact to the minute.
  QDateTime at(int y, int mo, int d, int h, int mi) const { return QDateTime(QDate(y, mo, d), QTime(h, mi)); }
  // Press, a single move and a release, all at the column's centre x; y 108 is half the 216
  // height. A negative dy drags upward; the tests treat 36 points as one row.
  void drag(int column, qreal dy) {
    const QPointF start(columnCentreX(column), 108);
    QMouseEvent press(QEvent::MouseButtonPress, start, start, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&picker, &press);
    const QPointF end = start + QPointF(0, dy);
    QMouseEvent move(QEvent::MouseMove, end, end, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&picker, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, end, end, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&picker, &release);
  }
  qreal columnCentreX(int column) const { return picker.columnRect(column).center().x(); }

  DatePicker picker;
  int changes = 0;
};

// One mode, its screenshot file, and the title each of its columns should show, left to right.
struct ModeCase {
  DatePicker::Mode mode;
  const char* file;
  QStringList titles;
};

TEST_F(DatePickerTest, ShowsEachModeInChinese) {
  const QDateTime value = at(2023, 5, 12, 9, 5);
  const ModeCase cases[] = {
      {DatePicker::Mode::Time, "datepicker-time.png", {QStringLiteral("9"), QStringLiteral("05")}},
      {DatePicker::Mode::Date, "datepicker-date.png",
       {QStringLiteral("2023年"), QStringLiteral("5月"), QStringLiteral("12日")}},
      {DatePicker::Mode::DateAndTime, "datepicker-dateandtime.png",
       {QStringLiteral("5月12日 周五"), QStringLiteral("9"), QStringLiteral("05")}},
      {DatePicker::Mode::CountDownTimer, "datepicker-countdown.png", {QStringLiteral("1 小时"), QStringLiteral("30 分钟")}},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.file);
    picker.setDatePickerMode(c.mode);
    // The date is set again after each mode change, so every case starts from the same value.
    picker.setDate(value);
    // 90 * 60 + 20 is 5420 seconds; the check after the loop expects 5400, so the 20 seconds are
    // dropped.
    picker.setCountDownDuration(90 * 60 + 20);
    QStringList shown;
    // One title per column: two for Time and CountDownTimer, three for Date and DateAndTime.
    for (int i = 0; i < picker.numberOfColumns(); ++i) shown.append(picker.selectedTitle(i));
    EXPECT_EQ(shown, c.titles);
    overlaytest::saveScreenshot(&picker, QString::fromLatin1(c.file));
  }
  EXPECT_EQ(picker.countDownDuration(), 90 * 60);
  EXPECT_EQ(changes, 0) << "values set from code are not reported";
}

TEST_F(DatePickerTest, SpinningAColumnChangesTheDateAndReportsIt) {
  picker.setDatePickerMode(DatePicker::Mode::DateAndTime);
  picker.setDate(at(2023, 5, 12, 9, 5));
  // In DateAndTime, column 0 steps whole days, column 1 hours and column 2 minutes.
  picker.spinColumn(0, 1);
  EXPECT_EQ(picker.date(), at(2023, 5, 13, 9, 5));
  picker.spinColumn(1, -2);
  EXPECT_EQ(picker.date(), at(2023, 5, 13, 7, 5));
  picker.spinColumn(2, 60);  // runs into the last minute
  // The minute stops at 59 instead of carrying into the hour, which stays 7.
  EXPECT_EQ(picker.date(), at(2023, 5, 13, 7, 59));
  EXPECT_EQ(changes, 3);
}

TEST_F(DatePickerTest, DateModeKeepsTheDayInsideTheMonth) {
  picker.setDatePickerMode(DatePicker::Mode::Date);
  picker.setDate(at(2024, 1, 31, 10, 0));
  picker.spinColumn(1, 1);  // to February
  // January 31 moved one month lands on February 29 of leap year 2024: the day is clamped to the
  // month's last day.
  EXPECT_EQ(picker.date(), at(2024, 2, 29, 10, 0));
  EXPECT_EQ(picker.selectedTitle(2), QStringLiteral("29日"));
}

TEST_F(DatePickerTest, StaysWithinMinimumAndMaximum) {
  picker.setDatePickerMode(DatePicker::Mode::DateAndTime);
  picker.setMinimumDate(at(2023, 5, 12, 8, 30));
  picker.setMaximumDate(at(2023, 5, 14, 18, 0));
  picker.setDate(at(2023, 5, 1, 0, 0));
  // A date before the minimum is raised to the minimum, and this is still not reported.
  EXPECT_EQ(picker.date(), at(2023, 5, 12, 8, 30));
  picker.spinColumn(1, -5);  // earlier hours than allowed
  // Hour 8 minus 5 would be 3:30, before 8:30, so the value stays put and nothing is reported.
  EXPECT_EQ(picker.date(), at(2023, 5, 12, 8, 30));
  EXPECT_EQ(changes, 0) << "nothing changed";
  picker.spinColumn(0, 10);
  // Day 12 plus 10 stops at the maximum's day 14, keeping the time.
  EXPECT_EQ(picker.date(), at(2023, 5, 14, 8, 30));
  picker.spinColumn(1, 12);
  // Hour 8 plus 12 would be 20:30, past 18:00, so the whole value is clamped to the maximum,
  // minutes included.
  EXPECT_EQ(picker.date(), at(2023, 5, 14, 18, 0));
  EXPECT_EQ(changes, 2);
}

TEST_F(DatePickerTest, DraggingAColumnUpMovesToLaterValues) {
  picker.setDatePickerMode(DatePicker::Mode::Time);
  picker.setDate(at(2023, 5, 12, 9, 5));
  drag(0, -36 * 2);  // two rows up in the hour column
  // Dragging up two rows adds two: hour 9 becomes 11.
  EXPECT_EQ(picker.date(), at(2023, 5, 12, 11, 5));
  drag(1, 36 * 3);  // three rows down in the minute column
  // Dragging down three rows subtracts three: minute 5 becomes 2.
  EXPECT_EQ(picker.date(), at(2023, 5, 12, 11, 2));
  EXPECT_EQ(changes, 2);

  // One notch with a negative vertical delta over the minute column moves to the next later value,
  // 2 to 3.
  QWheelEvent wheel(QPointF(columnCentreX(1), 108), QPointF(), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&picker, &wheel);
  EXPECT_EQ(picker.date(), at(2023, 5, 12, 11, 3));
}

TEST_F(DatePickerTest, CountdownSpinsHoursAndMinutes) {
  picker.setDatePickerMode(DatePicker::Mode::CountDownTimer);
  picker.setCountDownDuration(0);
  picker.spinColumn(0, 2);
  picker.spinColumn(1, 15);
  // From zero, 2 hours and 15 minutes give 8100 seconds, and each spin is reported.
  EXPECT_EQ(picker.countDownDuration(), 2 * 3600 + 15 * 60);
  EXPECT_EQ(changes, 2);
}

}  // namespace
