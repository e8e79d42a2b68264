#pragma once
// A date-and-time picker sheet: covers its parent with a dimmed background
// and holds a Chinese (China) date picker, a third of the screen high, along
// its bottom edge under a white bar with "取消" and "确定". The type picks both the picker's
// mode and the text format of the sheet's conversions:
//   0 time "HH:mm", 1 date "yyyy-MM-dd", 2 date and time "yyyy-MM-dd HH:mm",
//   3 countdown "HH:mm"; any other type has no text format.
// The sheet shows when its owner adds it to a view and goes when end()
// removes it from its parent; the owner keeps it for the next pick.
//
// Ownership: a view of its superview while shown (of its owner otherwise);
// the delegate is not owned and is held weakly. Main thread only.

#include <QDateTime>
#include <QString>

#include "ui/views/View.h"
#include "ui/views/WeakDelegate.h"

namespace ui {
class Button;
class DatePicker;
}  // namespace ui

class TXTimeDelegate : public ui::WeakDelegate {
 public:
  // On every change of the picker's value made by the customer.
  virtual void changeTime(const QDateTime& date) = 0;
  // When "确定" is tapped, right before the sheet removes itself.
  virtual void determine(const QDateTime& date) = 0;
};

class TXTimeChoose : public ui::View {
  Q_OBJECT
 public:
  TXTimeChoose(const QRectF& frame, int type, QWidget* parent = nullptr);

  void setDelegate(TXTimeDelegate* delegate) { delegate_.reset(delegate); }
  TXTimeDelegate* delegate() const { return delegate_.get(); }

  // Presets the picker with a text in the type's format; a text that does not
  // parse leaves the picker unchanged.
  void setNowTime(const QString& text);
  // The date in the type's text format (empty for a type without one).
  QString stringFromDate(const QDateTime& date) const;
  // The text parsed in the type's format (local time); invalid when it does
  // not parse or the type has no format.
  QDateTime dateFromString(const QString& text) const;
  // Removes the sheet from its parent view.
  void end();

  int type() const { return type_; }
  ui::DatePicker* dateP() const { return dateP_; }
  ui::View* groundV() const { return groundV_; }
  ui::View* topView() const { return topView_; }
  ui::Button* leftBtn() const { return leftBtn_; }
  ui::Button* rightBtn() const { return rightBtn_; }

  // The text format of a type, empty when the type has none.
  static QString formatForType(int type);

 private:
  void handleDateP();
  void handleDateTopViewLeft();
  void handleDateTopViewRight();

  int type_;
  ui::WeakDelegatePtr<TXTimeDelegate> delegate_;
  ui::View* groundV_ = nullptr;
  ui::DatePicker* dateP_ = nullptr;
  ui::View* topView_ = nullptr;
  ui::Button* leftBtn_ = nullptr;
  ui::Button* rightBtn_ = nullptr;
};
