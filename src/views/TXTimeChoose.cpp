/*
 * Builds the picker sheet and converts between dates and the type's text format. The constructor
 * lays out a dim layer over the whole bounds, the picker on the bottom third of the screen's
 * height, then the white bar and the two buttons above it. Picker value changes go to the
 * delegate's changeTime; the right button reports determine and then calls end(), and the left
 * button only calls end(). setNowTime, stringFromDate and dateFromString all go through
 * formatForType, so a type outside 0 to 3 yields empty text and invalid dates.
 */
#include "views/TXTimeChoose.h"

#include <QLocale>
#include <QTimeZone>

#include "ui/views/Button.h"
#include "ui/views/Colors.h"
#include "ui/views/DatePicker.h"
#include "ui/views/Metrics.h"

namespace {

constexpr double kBarHeight = 30;
constexpr double kButtonInset = 20;
constexpr double kDimAlpha = 0.7;

// Type 2 has no case of its own and falls to the default with every unknown type, so it gets
// DateAndTime; the constructor only calls this for types 0 to 3.
ui::DatePicker::Mode modeForType(int type) {
  switch (type) {
    case 0: return ui::DatePicker::Mode::Time;
    case 1: return ui::DatePicker::Mode::Date;
    case 3: return ui::DatePicker::Mode::CountDownTimer;
    default: return ui::DatePicker::Mode::DateAndTime;
  }
}

}  // namespace

QString TXTimeChoose::formatForType(int type) {
  switch (type) {
    case 0: return QStringLiteral("HH:mm");
    case 1: return QStringLiteral("yyyy-MM-dd");
    case 2: return QStringLiteral("yyyy-MM-dd HH:mm");
    case 3: return QStringLiteral("HH:mm");
    default: return {};
  }
}

TXTimeChoose::TXTimeChoose(const QRectF& frame, int type, QWidget* parent) : View(frame, parent), type_(type) {
  // The picker is a third of the screen high and stands on the sheet's bottom
  // edge, the bar and buttons on top of it: a sheet over a screen that starts
  // below the navigation bar keeps every row of the wheels in the window.
  const double SW = ui::metrics::kScreenWidth;
  const double SH = ui::metrics::kScreenHeight;
  // With a 600-point-high frame on a 667-point-high screen, SH / 3 is about 222.33, so the picker
  // spans y 377.67 to 600.
  const double pickerTop = frame.height() - SH / 3;

  groundV_ = new ui::View(bounds(), this);
  groundV_->setBackgroundColor(Qt::black);
  groundV_->setAlpha(kDimAlpha);

  dateP_ = new ui::DatePicker(this);
  dateP_->setFrame(QRectF(0, pickerTop, SW, SH / 3));
  dateP_->setBackgroundColor(Qt::white);
  if (type >= 0 && type <= 3) dateP_->setDatePickerMode(modeForType(type));
  dateP_->setLocale(QLocale(QLocale::Chinese, QLocale::China));
  dateP_->onValueChanged = [this] { handleDateP(); };

  topView_ = new ui::View(QRectF(0, pickerTop - kBarHeight, SW, kBarHeight), this);
  topView_->setBackgroundColor(Qt::white);

  // The buttons' top is pickerTop − 20 while the bar's is pickerTop − 30, so each 30-high button
  // sits 10 points lower than the bar and overlaps the picker's top by 10. The right one starts at
  // 5/6 of the width minus 20, so it ends 20 from the right edge, mirroring the left one.
  leftBtn_ = new ui::Button(QRectF(kButtonInset, pickerTop - kButtonInset, SW / 6, kBarHeight), this);
  leftBtn_->setTitle(QStringLiteral("取消"));
  leftBtn_->setTitleColor(ui::Colors::gray());
  leftBtn_->addTarget(this, [this] { handleDateTopViewLeft(); });

  rightBtn_ = new ui::Button(QRectF(SW * 5 / 6 - kButtonInset, pickerTop - kButtonInset, SW / 6, kBarHeight), this);
  rightBtn_->setTitle(QStringLiteral("确定"));
  rightBtn_->setTitleColor(ui::Colors::accent());
  rightBtn_->addTarget(this, [this] { handleDateTopViewRight(); });
}

void TXTimeChoose::setNowTime(const QString& text) {
  const QDateTime date = dateFromString(text);
  if (!date.isValid()) return;
  dateP_->setDate(date);
}

QString TXTimeChoose::stringFromDate(const QDateTime& date) const {
  const QString format = formatForType(type_);
  if (format.isEmpty() || !date.isValid()) return {};
  return date.toLocalTime().toString(format);
}

QDateTime TXTimeChoose::dateFromString(const QString& text) const {
  const QString format = formatForType(type_);
  if (format.isEmpty()) return {};
  QDateTime date = QDateTime::fromString(text, format);
  if (!date.isValid()) return {};
  // The parsed value is pinned to the system zone, the same zone that stringFromDate converts to
  // before formatting.
  date.setTimeZone(QTimeZone::systemTimeZone());
  return date;
}

void TXTimeChoose::end() { removeFromSuperview(); }

void TXTimeChoose::handleDateP() {
  if (TXTimeDelegate* d = delegate_.get()) d->changeTime(dateP_->date());
}

void TXTimeChoose::handleDateTopViewLeft() { end(); }

void TXTimeChoose::handleDateTopViewRight() {
  // The delegate hears the date before end() runs, while the sheet is still in its parent; with no
  // delegate left, the sheet still closes.
  if (TXTimeDelegate* d = delegate_.get()) d->determine(dateP_->date());
  end();
}
