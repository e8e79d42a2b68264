/*
 * Holds one value, either the date in whole minutes or the countdown in seconds, and after every
 * change rebuilds the wheel columns from it, each with its row count, selected row, width share
 * and title function. A drag, a wheel turn or spinColumn picks a new row; composed() turns it into
 * a date, clamped() keeps it within the bounds, and rebuild() then re-derives every column, with
 * onValueChanged called only when the value differs. Painting reads the columns plus the offset of
 * any drag in progress.
 */
#include "ui/views/DatePicker.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimeZone>
#include <QWheelEvent>

#include <cmath>

#include "ui/views/OverlayStyle.h"

namespace ui {

namespace {
constexpr qreal kRowHeight = 36;
constexpr qreal kDefaultHeight = 216;
constexpr int kUnboundedDays = 3650;
constexpr int kFirstYear = 1900, kLastYear = 2100;
const QColor kSelectedText(17, 17, 17);
const QColor kOtherText(160, 160, 165);

// Drops seconds and milliseconds but keeps the date and time zone; an invalid value passes
// through, so an invalid bound still means no bound.
QDateTime wholeMinute(const QDateTime& d) {
  if (!d.isValid()) return d;
  return QDateTime(d.date(), QTime(d.time().hour(), d.time().minute()), d.timeZone());
}
}  // namespace

DatePicker::DatePicker(QWidget* parent) : View(parent), locale_(QLocale::system()) {
  setBackgroundColor(Qt::white);
  resize(320, static_cast<int>(kDefaultHeight));
  date_ = wholeMinute(QDateTime::currentDateTime());
  rebuild();
}

DatePicker::~DatePicker() = default;

QSizeF DatePicker::sizeThatFits(const QSizeF& size) const { return QSizeF(size.width(), kDefaultHeight); }

bool DatePicker::isChinese() const { return locale_.language() == QLocale::Chinese; }

void DatePicker::setDatePickerMode(Mode mode) {
  mode_ = mode;
  rebuild();
}

void DatePicker::setLocale(const QLocale& locale) {
  locale_ = locale;
  rebuild();
}

// Raising the minimum past the current value moves the value to the minimum without calling
// onValueChanged.
void DatePicker::setMinimumDate(const QDateTime& date) {
  min_ = wholeMinute(date);
  date_ = clamped(date_);
  rebuild();
}

void DatePicker::setMaximumDate(const QDateTime& date) {
  max_ = wholeMinute(date);
  date_ = clamped(date_);
  rebuild();
}

void DatePicker::setDate(const QDateTime& date) {
  if (!date.isValid()) return;
  date_ = clamped(wholeMinute(date));
  rebuild();
}

void DatePicker::setCountDownDuration(int seconds) {
  // Division drops the seconds: 3725 becomes 3720 (1 h 2 min); the clamp keeps 0 to 86340, so
  // negative input gives 0.
  countDown_ = std::clamp(seconds / 60 * 60, 0, 24 * 3600 - 60);
  rebuild();
}

QDateTime DatePicker::clamped(const QDateTime& date) const {
  if (min_.isValid() && date < min_) return min_;
  if (max_.isValid() && date > max_) return max_;
  return date;
}

QString DatePicker::selectedTitle(int column) const {
  // A column out of range gives an empty title.
  if (column < 0 || column >= numberOfColumns()) return {};
  const Column& c = columns_[static_cast<size_t>(column)];
  return c.title(c.selected);
}

// Every column is rebuilt from the mode, locale, bounds and current value, so each setter must
// change its state before calling this.
void DatePicker::rebuild() {
  columns_.clear();
  const bool zh = isChinese();
  const QDate day = date_.date();
  const QTime time = date_.time();
  auto twoDigits = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };

  Column hours{24, time.hour(), 1, [](int r) { return QString::number(r); }};
  Column minutes{60, time.minute(), 1, twoDigits};
  switch (mode_) {
    case Mode::Date: {
      // Row 0 is the minimum's year, or 1900: with no bounds, 2024 is row 124 of 201.
      yearBase_ = min_.isValid() ? min_.date().year() : kFirstYear;
      const int lastYear = max_.isValid() ? max_.date().year() : kLastYear;
      const QLocale loc = locale_;
      columns_.push_back({lastYear - yearBase_ + 1, day.year() - yearBase_, 1.2,
                          [base = yearBase_, zh](int r) {
                            return zh ? QStringLiteral("%1年").arg(base + r) : QString::number(base + r);
                          }});
      columns_.push_back({12, day.month() - 1, 1, [zh, loc](int r) {
                            return zh ? QStringLiteral("%1月").arg(r + 1) : loc.monthName(r + 1, QLocale::ShortFormat);
                          }});
      // The day column follows the current month: February 2024 has 29 rows.
      columns_.push_back({day.daysInMonth(), day.day() - 1, 1, [zh](int r) {
                            return zh ? QStringLiteral("%1日").arg(r + 1) : QString::number(r + 1);
                          }});
      break;
    }
    case Mode::Time:
      columns_.push_back(hours);
      columns_.push_back(minutes);
      break;
    case Mode::DateAndTime: {
      // With no minimum, row 0 is recomputed from the current day on each rebuild, so the chosen
      // day stays at row 3650 of the 7301 rows.
      dayBase_ = min_.isValid() ? min_.date() : day.addDays(-kUnboundedDays);
      const QDate last = max_.isValid() ? max_.date() : day.addDays(kUnboundedDays);
      const QLocale loc = locale_;
      Column days{static_cast<int>(dayBase_.daysTo(last)) + 1, static_cast<int>(dayBase_.daysTo(day)), 2.2,
                  [base = dayBase_, zh, loc](int r) {
                    const QDate d = base.addDays(r);
                    // Compared with today's date when the title is asked for, that is, at paint
                    // time.
                    if (d == QDate::currentDate()) return zh ? QStringLiteral("今天") : QStringLiteral("Today");
                    const QString weekday = loc.dayName(d.dayOfWeek(), QLocale::ShortFormat);
                    return zh ? QStringLiteral("%1月%2日 %3").arg(d.month()).arg(d.day()).arg(weekday)
                              : QStringLiteral("%1 %2 %3").arg(weekday, loc.monthName(d.month(), QLocale::ShortFormat))
                                    .arg(d.day());
                  }};
      days.alignment = Qt::AlignRight | Qt::AlignVCenter;
      columns_.push_back(days);
      columns_.push_back(hours);
      columns_.push_back(minutes);
      break;
    }
    case Mode::CountDownTimer: {
      const QString h = zh ? QStringLiteral("%1 小时") : QStringLiteral("%1 hours");
      const QString m = zh ? QStringLiteral("%1 分钟") : QStringLiteral("%1 min");
      // 3720 seconds selects row 1 of the hours and row 2 of the minutes.
      columns_.push_back({24, countDown_ / 3600, 1, [h](int r) { return h.arg(r); }});
      columns_.push_back({60, countDown_ / 60 % 60, 1, [m](int r) { return m.arg(r); }});
      break;
    }
  }
  update();
}

// The value the picker would hold with `row` chosen in `column`.
QDateTime DatePicker::composed(int column, int row) const {
  // Only the field of the given column changes; the rest comes from the current value.
  const QDate day = date_.date();
  const QTime time = date_.time();
  auto at = [&](QDate d, QTime t) { return QDateTime(d, t, date_.timeZone()); };
  switch (mode_) {
    case Mode::Date: {
      int y = day.year(), m = day.month(), d = day.day();
      if (column == 0) y = yearBase_ + row;
      if (column == 1) m = row + 1;
      if (column == 2) d = row + 1;
      // The day is cut to the new month's length: 31 January turned to February 2023 gives 28
      // February.
      return at(QDate(y, m, std::min(d, QDate(y, m, 1).daysInMonth())), time);
    }
    case Mode::Time:
      return column == 0 ? at(day, QTime(row, time.minute())) : at(day, QTime(time.hour(), row));
    case Mode::DateAndTime:
      if (column == 0) return at(dayBase_.addDays(row), time);
      return column == 1 ? at(day, QTime(row, time.minute())) : at(day, QTime(time.hour(), row));
    case Mode::CountDownTimer:
      // Countdown rows are turned into seconds by spinColumn, not here.
      return date_;
  }
  return date_;
}

void DatePicker::spinColumn(int column, int rows) {
  if (column < 0 || column >= numberOfColumns() || rows == 0) return;
  const Column& c = columns_[static_cast<size_t>(column)];
  // Turning past either end stops at the first or last row.
  const int row = std::clamp(c.selected + rows, 0, c.count - 1);
  if (mode_ == Mode::CountDownTimer) {
    const int hours = column == 0 ? row : countDown_ / 3600;
    const int minutes = column == 1 ? row : countDown_ / 60 % 60;
    const int value = hours * 3600 + minutes * 60;
    // Compared before rebuild(); the callback runs after it, so a handler sees the new columns and
    // value.
    const bool changed = value != countDown_;
    countDown_ = value;
    rebuild();
    if (changed && onValueChanged) onValueChanged();
    return;
  }
  // A row inside the bounds' years can still lie outside them: with a minimum of 10 March 2024,
  // choosing January 2024 gives the minimum itself.
  const QDateTime value = clamped(composed(column, row));
  const bool changed = value != date_;
  date_ = value;
  rebuild();
  if (changed && onValueChanged) onValueChanged();
}

// Widths are shares of the space between the insets: in date-and-time mode, 2.2 + 1 + 1 = 4.2, so
// on a picker 320 wide the day column gets 296 × 2.2 / 4.2 ≈ 155.
QRectF DatePicker::columnRect(int column) const {
  qreal total = 0;
  for (const Column& c : columns_) total += c.width;
  // Columns sit together in the middle, as on the phone.
  const qreal inset = 12;
  const qreal usable = width() - 2 * inset;
  qreal x = inset;
  for (int i = 0; i < column; ++i) x += usable * columns_[static_cast<size_t>(i)].width / total;
  return QRectF(x, 0, usable * columns_[static_cast<size_t>(column)].width / total, height());
}

int DatePicker::columnAt(qreal x) const {
  for (int i = 0; i < numberOfColumns(); ++i) {
    const QRectF r = columnRect(i);
    // Half-open, so a shared edge belongs to the right-hand column; x inside the insets gives -1.
    if (x >= r.left() && x < r.right()) return i;
  }
  return -1;
}

void DatePicker::paintEvent(QPaintEvent* event) {
  View::paintEvent(event);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const qreal mid = height() / 2.0;
  // Rows drawn on each side of the middle: a height of 216 gives ceil(3) + 1 = 4.
  const int visible = static_cast<int>(std::ceil(height() / kRowHeight / 2)) + 1;

  for (int ci = 0; ci < numberOfColumns(); ++ci) {
    const Column& c = columns_[static_cast<size_t>(ci)];
    const QRectF area = columnRect(ci).adjusted(6, 0, -6, 0);
    const qreal offset = ci == dragColumn_ ? dragRows_ : 0;
    for (int k = -visible; k <= visible; ++k) {
      // The rounded offset moves the window of rows with a drag, while distance keeps the fraction
      // so rows slide smoothly.
      const int row = c.selected + k + static_cast<int>(std::round(offset));
      if (row < 0 || row >= c.count) continue;
      const qreal distance = row - (c.selected + offset);  // in rows from the middle
      // A wheel seen from the front: rows bunch up and fade towards the edges.
      const qreal angle = std::clamp(distance * 0.38, -1.45, 1.45);
      const qreal y = mid + std::sin(angle) * kRowHeight * 2.6;
      const qreal squash = std::cos(angle);
      // During a drag the dark text passes to the next row once the offset crosses half a row.
      const bool centred = std::abs(distance) < 0.5;
      QColor color = centred ? kSelectedText : kOtherText;
      color.setAlphaF(std::clamp(squash * squash, 0.15, 1.0));
      p.save();
      p.translate(0, y);
      p.scale(1, squash);
      p.setPen(color);
      p.setFont(overlaystyle::systemFont(centred ? 21 : 20));
      p.drawText(QRectF(area.left(), -kRowHeight / 2, area.width(), kRowHeight), c.alignment, c.title(row));
      p.restore();
    }
  }
  // The chosen row sits between two hairlines across the picker.
  p.setRenderHint(QPainter::Antialiasing, false);
  // The hairlines lie half a row (18 px) above and below the middle, matching the centred row.
  p.fillRect(QRectF(0, mid - kRowHeight / 2, width(), 0.5), overlaystyle::hairlineColor());
  p.fillRect(QRectF(0, mid + kRowHeight / 2, width(), 0.5), overlaystyle::hairlineColor());
}

void DatePicker::mousePressEvent(QMouseEvent* event) {
  // A press outside every column sets -1, and the move and release that follow then do nothing.
  event->accept();
  dragColumn_ = columnAt(event->position().x());
  dragStartY_ = event->position().y();
  dragRows_ = 0;
}

void DatePicker::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (dragColumn_ < 0) return;
  // The offset is in rows, bounded so the drag cannot go past row 0 or the last row: with row 3 of
  // 24 selected it stays within -3 to 20.
  const Column& c = columns_[static_cast<size_t>(dragColumn_)];
  // Dragging up brings later values to the middle.
  dragRows_ = std::clamp((dragStartY_ - event->position().y()) / kRowHeight, -static_cast<qreal>(c.selected),
                         static_cast<qreal>(c.count - 1 - c.selected));
  update();
}

void DatePicker::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  const int column = dragColumn_;
  // Rounded to whole rows: 2.5 gives 3, 2.4 gives 2. The drag state is cleared first, so the
  // rebuild and the paint that follow show no offset.
  const int rows = static_cast<int>(std::round(dragRows_));
  dragColumn_ = -1;
  dragRows_ = 0;
  // A drag of under half a row still needs a repaint to drop its partial offset.
  if (column >= 0 && rows != 0)
    spinColumn(column, rows);
  else
    update();
}

void DatePicker::wheelEvent(QWheelEvent* event) {
  event->accept();
  // One notch is 120; smaller deltas truncate to 0 and are ignored. A positive delta turns the
  // column to earlier values.
  const int steps = event->angleDelta().y() / 120;
  const int column = columnAt(event->position().x());
  if (column >= 0 && steps != 0) spinColumn(column, -steps);
}

}  // namespace ui
