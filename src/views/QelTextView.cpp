/*
 * Lays a transparent multi-line label over the text view as a placeholder, keeps its font in step
 * with the text's font, and shows it only while the text is empty. The customer's edits arrive
 * through textChanged and programmatic text through the setText override, and both end in
 * textDidChange. Layout sizes the label to fit inside a 4-point side inset.
 */
#include "views/QelTextView.h"

#include <QFontMetricsF>

#include <cmath>

#include "ui/views/Colors.h"
#include "ui/views/Font.h"
#include "ui/views/Label.h"

namespace {
constexpr double kLeftInset = 10;
constexpr double kTopInset = 8;
constexpr double kLabelX = 4;
constexpr double kLabelY = 8;
}  // namespace

// The frame is moved and resized before it reaches the base class, so frame() afterwards differs
// from the argument.
QelTextView::QelTextView(const QRectF& frame, QWidget* parent)
    : TextView(QRectF(frame.x() + kLeftInset, frame.y() + kTopInset, frame.width() - 2 * kLeftInset, kHeight),
               parent) {
  setBackgroundColor(Qt::transparent);
  placeholderLabel_ = new ui::Label(this);
  placeholderLabel_->setBackgroundColor(Qt::transparent);
  placeholderLabel_->setNumberOfLines(0);
  // Touches on the placeholder reach the text underneath.
  placeholderLabel_->setUserInteractionEnabled(false);
  // Run after the label exists, because this setter and setFont both write through to
  // placeholderLabel_.
  setMyPlaceholderColor(ui::Colors::lightGray());
  setFont(ui::Font::system(ui::type::kBody));
  // The customer's edits; programmatic text goes through setText().
  connect(this, &ui::TextView::textChanged, this, [this] { textDidChange(); });
}

void QelTextView::setMyPlaceholder(const QString& placeholder) {
  myPlaceholder_ = placeholder;
  placeholderLabel_->setText(placeholder);
  setNeedsLayout();
}

void QelTextView::setMyPlaceholderColor(const QColor& color) {
  myPlaceholderColor_ = color;
  placeholderLabel_->setTextColor(color);
}

void QelTextView::setFont(const QFont& font) {
  TextView::setFont(font);
  placeholderLabel_->setFont(font);
  setNeedsLayout();
}

void QelTextView::setText(const QString& text) {
  TextView::setText(text);
  textDidChange();
}

void QelTextView::textDidChange() { placeholderLabel_->setHidden(!text().isEmpty()); }

void QelTextView::layoutSubviews() {
  TextView::layoutSubviews();
  const float width = static_cast<float>(bounds().width() - 2 * kLabelX);
  // Measured at the inset width, in single precision, so the label grows with the placeholder's
  // line count.
  const float height = static_cast<float>(placeholderLabel_->sizeThatFits(width).height());
  placeholderLabel_->setFrame(QRectF(kLabelX, kLabelY, width, height));
  // Raised on every layout so it stays in front of the view's other subviews.
  placeholderLabel_->raise();
}
