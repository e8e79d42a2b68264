/*
 * Checks the date-and-time picker sheet. An int type selects the picker mode and the text format
 * used by stringFromDate and dateFromString. The sheet lays out a dimmed full-size background, a
 * bar with cancel and confirm buttons, and the picker in the bottom third of the window.
 * setNowTime presets the picker from text without notifying anyone, and each spin reports the new
 * date through changeTime. Confirm calls determine once and then removes the sheet from its
 * parent; cancel removes it with no calls. A gallery test renders each mode over a screen.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimeZone>

#include "WidgetsGallery.h"
#include "UiTestHelpers.h"
#include "views/TXTimeChoose.h"
#include "ui/views/Button.h"
#include "ui/views/DatePicker.h"

namespace {

// A fixed local date and time keeps the formatted strings the same on every run.
const QDateTime kMay4(QDate(2016, 5, 4), QTime(8, 30));

class RecordingTimeDelegate : public TXTimeDelegate {
 public:
  void changeTime(const QDateTime& date) override { changes.append(date); }
  // Captures the sheet's parent at call time, to prove determine runs before the sheet is removed.
  void determine(const QDateTime& date) override {
    determined.append(date);
    sheetParentAtDetermine = sheet ? sheet->parentWidget() : nullptr;
  }
  QList<QDateTime> changes;
  QList<QDateTime> determined;
  TXTimeChoose* sheet = nullptr;
  QWidget* sheetParentAtDetermine = nullptr;
};

class TXTimeChooseTest : public ::testing::Test {
 protected:
  // Each sheet records itself in the delegate so determine can look up its parent.
  TXTimeChoose* makeSheet(int type) {
    auto* sheet = new TXTimeChoose(QRectF(0, 0, 375, 667), type, &screen);
    sheet->setDelegate(&delegate);
    delegate.sheet = sheet;
    return sheet;
  }
  ui::View screen{QRectF(0, 0, 375, 667), nullptr};
  RecordingTimeDelegate delegate;
};

// Type 0 formats only the time, 1 only the date, 2 both, and 3 (countdown) the time again. Each
// string must parse back to a date that formats to the same string.
TEST_F(TXTimeChooseTest, TypePicksModeAndTextFormat) {
  struct Case {
    int type;
    ui::DatePicker::Mode mode;
    const char* text;
  } cases[] = {
      {0, ui::DatePicker::Mode::Time, "08:30"},
      {1, ui::DatePicker::Mode::Date, "2016-05-04"},
      {2, ui::DatePicker::Mode::DateAndTime, "2016-05-04 08:30"},
      {3, ui::DatePicker::Mode::CountDownTimer, "08:30"},
  };
  for (const Case& c : cases) {
    TXTimeChoose* sheet = makeSheet(c.type);
    EXPECT_EQ(sheet->dateP()->datePickerMode(), c.mode) << c.type;
    EXPECT_EQ(sheet->stringFromDate(kMay4), QString::fromLatin1(c.text)) << c.type;
    const QDateTime back = sheet->dateFromString(QString::fromLatin1(c.text));
    ASSERT_TRUE(back.isValid()) << c.type;
    EXPECT_EQ(sheet->stringFromDate(back), QString::fromLatin1(c.text)) << c.type;
  }
}

TEST_F(TXTimeChooseTest, TypeOutsideZeroToThreeHasNoTextFormat) {
  // Types -1, 4 and 99 yield an empty string and an invalid parse result.
  for (int type : {-1, 4, 99}) {
    TXTimeChoose* sheet = makeSheet(type);
    EXPECT_EQ(sheet->stringFromDate(kMay4), QString()) << type;
    EXPECT_FALSE(sheet->dateFromString(QStringLiteral("2016-05-04 08:30")).isValid()) << type;
  }
}

TEST_F(TXTimeChooseTest, PickerIsChineseChinaAndPlacedByTheScreen) {
  TXTimeChoose* sheet = makeSheet(2);
  EXPECT_EQ(sheet->dateP()->locale().language(), QLocale::Chinese);
  EXPECT_EQ(sheet->dateP()->locale().territory(), QLocale::China);
  // For 667 points, the picker starts at about 444.7 and is about 222.3 high. The bar starts 30
  // points above the picker, the buttons 20 above it, and the right button's x is 375 × 5/6 − 20 =
  // 292.5.
  const double third = 667.0 * 2 / 3;
  EXPECT_NEAR(sheet->dateP()->frame().y(), third, 1);
  EXPECT_NEAR(sheet->dateP()->frame().height(), 667.0 / 3, 1);
  EXPECT_EQ(sheet->dateP()->frame().width(), 375);
  EXPECT_NEAR(sheet->topView()->frame().y(), third - 30, 1);
  EXPECT_NEAR(sheet->leftBtn()->frame().y(), third - 20, 1);
  EXPECT_NEAR(sheet->leftBtn()->frame().x(), 20, 0.5);
  EXPECT_NEAR(sheet->rightBtn()->frame().x(), 375.0 * 5 / 6 - 20, 1);
  EXPECT_EQ(sheet->leftBtn()->title(), QStringLiteral("取消"));
  EXPECT_EQ(sheet->rightBtn()->title(), QStringLiteral("确定"));
  EXPECT_EQ(sheet->rightBtn()->titleColor(), QColor(244, 101, 33));
  EXPECT_EQ(sheet->groundV()->frame(), sheet->bounds());
  // The background covers the whole sheet at 0.7 alpha.
  EXPECT_DOUBLE_EQ(sheet->groundV()->alpha(), 0.7);
}

TEST_F(TXTimeChooseTest, OverAScreenBelowTheBarsThePickerStandsOnTheSheetsBottom) {
  // A screen under the status and navigation bars is 64 points shorter than
  // the window: the wheels end at the window's bottom, not 64 points below it.
  ui::View window(QRectF(0, 0, 375, 667), nullptr);
  // The content view starts at y 64 and is 603 high. The sheet takes its bounds, so the picker
  // ends at the sheet's bottom, which is also the window's bottom.
  auto* content = new ui::View(QRectF(0, 64, 375, 603), &window);
  auto* sheet = new TXTimeChoose(content->bounds(), 2, content);
  // Maps the picker's origin into window coordinates so its edges can be compared with the
  // window's height.
  const QRectF picker(sheet->dateP()->mapTo(&window, QPointF(0, 0)), sheet->dateP()->frame().size());
  EXPECT_NEAR(picker.bottom(), 667, 1);
  EXPECT_NEAR(picker.height(), 667.0 / 3, 1);
  EXPECT_NEAR(picker.top(), 667.0 * 2 / 3, 1);
  EXPECT_NEAR(sheet->topView()->frame().bottom(), sheet->dateP()->frame().top(), 0.5);
  EXPECT_NEAR(sheet->leftBtn()->frame().y(), sheet->dateP()->frame().top() - 20, 1);
  EXPECT_EQ(sheet->groundV()->frame(), sheet->bounds());
}

TEST_F(TXTimeChooseTest, SetNowTimePresetsThePickerAndIgnoresUnparseableText) {
  TXTimeChoose* sheet = makeSheet(2);
  sheet->setNowTime(QStringLiteral("2016-05-04 08:30"));
  EXPECT_EQ(sheet->dateP()->date().date(), QDate(2016, 5, 4));
  EXPECT_EQ(sheet->dateP()->date().time(), QTime(8, 30));
  // Empty text, words, out-of-range fields, a time-only string for type 2 and slash separators all
  // leave the last valid value in place.
  for (const char* bad : {"", "tomorrow", "2016-13-40 25:61", "08:30", "2016/05/04 08:30"}) {
    sheet->setNowTime(QString::fromLatin1(bad));
    EXPECT_EQ(sheet->dateP()->date().date(), QDate(2016, 5, 4)) << bad;
    EXPECT_EQ(sheet->dateP()->date().time(), QTime(8, 30)) << bad;
  }
  EXPECT_TRUE(delegate.changes.isEmpty()) << "presetting is not a change by the customer";
}

TEST_F(TXTimeChooseTest, SpinningReportsEachChangeAndConfirmReportsOnceThenRemoves) {
  TXTimeChoose* sheet = makeSheet(2);
  sheet->setNowTime(QStringLiteral("2016-05-04 08:30"));
  // Each spin reports the full date: first 09:30, then 09:35.
  sheet->dateP()->spinColumn(1, 1);  // hour 9
  sheet->dateP()->spinColumn(2, 5);  // minute 35
  ASSERT_EQ(delegate.changes.size(), 2);
  EXPECT_EQ(delegate.changes[0].time(), QTime(9, 30));
  EXPECT_EQ(delegate.changes[1].time(), QTime(9, 35));
  EXPECT_TRUE(delegate.determined.isEmpty());

  ui::test::tap(sheet, sheet->rightBtn()->frame().center());
  ASSERT_EQ(delegate.determined.size(), 1);
  EXPECT_EQ(sheet->stringFromDate(delegate.determined[0]), QStringLiteral("2016-05-04 09:35"));
  // The sheet is removed but not deleted, so the test deletes it itself.
  EXPECT_EQ(delegate.sheetParentAtDetermine, &screen) << "told before the sheet goes";
  EXPECT_EQ(sheet->parentWidget(), nullptr);

  // The owner adds the same sheet again: it keeps the last date.
  screen.addSubview(sheet);
  EXPECT_EQ(sheet->stringFromDate(sheet->dateP()->date()), QStringLiteral("2016-05-04 09:35"));
  delete sheet;
}

TEST_F(TXTimeChooseTest, CancelRemovesWithoutTellingTheDelegateAndTheBackgroundTakesTaps) {
  TXTimeChoose* sheet = makeSheet(1);
  // A tap on the dimmed background does not dismiss the sheet; only the cancel button below does.
  ui::test::tap(sheet, QPointF(100, 100));  // on the dimmed background
  EXPECT_EQ(sheet->parentWidget(), &screen);
  ui::test::tap(sheet, sheet->leftBtn()->frame().center());
  EXPECT_EQ(sheet->parentWidget(), nullptr);
  EXPECT_TRUE(delegate.changes.isEmpty());
  EXPECT_TRUE(delegate.determined.isEmpty());
  delete sheet;
}

// Each mode as the customer sees it over a screen: the sheet over the whole
// window, its picker in the mode and at the time set, both buttons, all on
// screen.
TEST(TXTimeChooseGalleryTest, ScreenshotsOfEachMode) {
  // The time is 9:30 on the day after the current date. Comparisons go through stringFromDate, so
  // only the fields a mode shows are compared.
  const QDateTime tomorrow(QDate::currentDate().addDays(1), QTime(9, 30));
  struct Case {
    int type;
    ui::DatePicker::Mode mode;
    const char* file;
  } cases[] = {{0, ui::DatePicker::Mode::Time, "widgets-timepicker-time.png"},
               {1, ui::DatePicker::Mode::Date, "widgets-timepicker-date.png"},
               {2, ui::DatePicker::Mode::DateAndTime, "widgets-timepicker-datetime.png"},
               {3, ui::DatePicker::Mode::CountDownTimer, "widgets-timepicker-countdown.png"}};
  for (const Case& c : cases) {
    widgetstest::GalleryScreen gallery(QStringLiteral("加油"), Qt::white);
    // The sheet is laid out by the screen's size: it goes over the whole window.
    auto* sheet = new TXTimeChoose(QRectF(0, 0, 375, 667), c.type, gallery.window->overlayLayer());
    sheet->setNowTime(sheet->stringFromDate(tomorrow));
    // The countdown is set to 5400 seconds (90 minutes).
    if (c.type == 3) sheet->dateP()->setCountDownDuration(90 * 60);
    sheet->show();
    // Lets the pending show and layout events run before the frames are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->dateP()->datePickerMode(), c.mode) << c.type;
    EXPECT_EQ(sheet->stringFromDate(sheet->dateP()->date()), sheet->stringFromDate(tomorrow)) << c.type;
    if (c.type == 3) { EXPECT_EQ(sheet->dateP()->countDownDuration(), 90 * 60); }
    EXPECT_EQ(sheet->leftBtn()->title(), "取消");
    EXPECT_EQ(sheet->rightBtn()->title(), "确定");
    // Even inside the overlay layer, the sheet starts at the window's origin and matches its size.
    EXPECT_EQ(sheet->mapTo(gallery.window.get(), QPoint(0, 0)), QPoint(0, 0)) << c.type;
    EXPECT_EQ(sheet->size(), gallery.window->size()) << c.type;
    const QWidget* shown[] = {sheet->dateP(), sheet->leftBtn(), sheet->rightBtn()};
    for (const QWidget* widget : shown) EXPECT_TRUE(ui::test::shownInside(widget, gallery.window.get())) << c.type;
    gallery.save(QString::fromLatin1(c.file));
  }
}

}  // namespace
