#pragma once
// A date, time, date-and-time or countdown picker drawn as iOS-like wheels:
// columns of centred values, the chosen row between two hairlines; drag a
// column or turn the mouse wheel over it to change it. Values stay within the
// minimum and maximum dates; every change the customer makes calls
// onValueChanged (setDate() from code does not).
//
// Texts follow the locale (Chinese (China) writes "2024年", "5月", "12日").
// Ownership: a view of its superview. Main thread only.

#include <QDateTime>
#include <QLocale>

#include <functional>
#include <vector>

#include "ui/views/View.h"

namespace ui {

class DatePicker : public View {
  Q_OBJECT
 public:
  enum class Mode { Time, Date, DateAndTime, CountDownTimer };

  explicit DatePicker(QWidget* parent = nullptr);
  ~DatePicker() override;

  void setDatePickerMode(Mode mode);
  Mode datePickerMode() const { return mode_; }
  void setLocale(const QLocale& locale);
  QLocale locale() const { return locale_; }

  // An invalid QDateTime means no bound.
  void setMinimumDate(const QDateTime& date);
  void setMaximumDate(const QDateTime& date);
  QDateTime minimumDate() const { return min_; }
  QDateTime maximumDate() const { return max_; }

  // Whole minutes: seconds are dropped. Clamped to the bounds.
  void setDate(const QDateTime& date);
  QDateTime date() const { return date_; }

  // Countdown mode: seconds, whole minutes, under 24 hours.
  void setCountDownDuration(int seconds);
  int countDownDuration() const { return countDown_; }

  std::function<void()> onValueChanged;

  // What the wheels show: columns, left to right, and the text of each chosen row.
  int numberOfColumns() const { return static_cast<int>(columns_.size()); }
  QString selectedTitle(int column) const;
  // Turns a column by `rows` (positive: to later values) as the customer would.
  void spinColumn(int column, int rows);
  // A column's area, in the picker's coordinates.
  QRectF columnRect(int column) const;

  QSizeF sizeThatFits(const QSizeF& size) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  struct Column {
    int count = 0;
    int selected = 0;
    qreal width = 1;  // share of the picker's width
    std::function<QString(int row)> title;
    Qt::Alignment alignment = Qt::AlignCenter;
  };
  void rebuild();
  QDateTime composed(int column, int row) const;
  QDateTime clamped(const QDateTime& date) const;
  int columnAt(qreal x) const;
  bool isChinese() const;

  Mode mode_ = Mode::DateAndTime;
  QLocale locale_;
  QDateTime min_, max_;
  QDateTime date_;
  int countDown_ = 0;
  std::vector<Column> columns_;
  QDate dayBase_;  // row 0 of the day column in date-and-time mode
  int yearBase_ = 1900;
  // Drag in progress.
  int dragColumn_ = -1;
  qreal dragStartY_ = 0;
  qreal dragRows_ = 0;
};

}  // namespace ui
