#pragma once
// A text view with a grey multi-line placeholder that shows exactly while the
// view holds no text. Made with a frame (x, y, w, h), it takes (x + 10, y + 8,
// w - 20, 80): inset 10 left and 8 top, 20 narrower and always 80 high.
//
// Ownership: a view of its superview; the placeholder label is its subview.
// Main thread only.

#include <QColor>
#include <QFont>
#include <QString>

#include "ui/views/TextView.h"

namespace ui {
class Label;
}

class QelTextView : public ui::TextView {
  Q_OBJECT
 public:
  QelTextView(const QRectF& frame, QWidget* parent = nullptr);

  void setMyPlaceholder(const QString& placeholder);
  QString myPlaceholder() const { return myPlaceholder_; }
  void setMyPlaceholderColor(const QColor& color);
  QColor myPlaceholderColor() const { return myPlaceholderColor_; }

  // Font of the text and the placeholder alike.
  void setFont(const QFont& font);
  // Sets the text and updates the placeholder.
  void setText(const QString& text);
  // Hides the placeholder exactly when the view holds text.
  void textDidChange();

  ui::Label* placeholderLabel() const { return placeholderLabel_; }

  static constexpr double kHeight = 80;

 protected:
  void layoutSubviews() override;

 private:
  QString myPlaceholder_;
  QColor myPlaceholderColor_;
  ui::Label* placeholderLabel_ = nullptr;
};
