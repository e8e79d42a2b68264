/*
 * Divides its width evenly among one button per title, tagged from 1, and keeps one selected at a
 * time with an accent line under it. A tap selects its button, slides the line under it and
 * reports the zero-based index to the delegate. selectIndex does the same by tag without telling
 * the delegate. Colour and font setters update the existing buttons and store the value. Buttons
 * and line are made once, in the constructor, from the frame given then.
 */
#include "views/SegmentTapView.h"

#include "ui/views/Animation.h"
#include "ui/views/Button.h"
#include "ui/views/Colors.h"
#include "ui/views/Font.h"
#include "ui/views/Label.h"

namespace {
constexpr double kSeparatorWidth = 0.45;
constexpr double kSeparatorHeight = 40;
}  // namespace

SegmentTapView::SegmentTapView(const QRectF& frame, const QStringList& dataArray, double titleFont, QWidget* parent)
    : View(frame, parent), dataArray_(dataArray), titleFont_(titleFont) {
  // The colours are set before addSubSegmentView so the buttons are made with them; no button
  // exists yet, so the setters only store them.
  setBackgroundColor(Qt::white);
  setTextNomalColor(ui::Colors::secondaryText());
  setTextSelectedColor(ui::Colors::accent());
  setLineColor(ui::Colors::accent());
  addSubSegmentView();
}

void SegmentTapView::addSubSegmentView() {
  const int n = static_cast<int>(dataArray_.size());
  if (n == 0) return;  // nothing to divide the width among
  const double W = frame().width();
  const double H = frame().height();
  // Three titles on 320 points give items about 106.67 wide, held as float; button i starts at i
  // times that width.
  itemWidth_ = static_cast<float>(W / n);
  for (int i = 0; i < n; ++i) {
    const float x = static_cast<float>(i) * itemWidth_;
    auto* button = new ui::Button(QRectF(x, 0, itemWidth_, H), this);
    // Tags start at 1, and tapAction subtracts 1 to report a zero-based index.
    button->setTag(i + 1);
    button->setBackgroundColor(Qt::transparent);
    button->setTitle(dataArray_[i]);
    button->setTitleColor(textNomalColor_, ui::Button::Normal);
    button->setTitleColor(textSelectedColor_, ui::Button::Selected);
    button->setTitleFont(ui::Font::system(titleFont_));
    button->addTarget(this, [this, button] { tapAction(button); });
    // Only the first button starts selected, matching the line made under it below.
    button->setSelected(i == 0);
    buttonsArray_.append(button);

    // A white strip 0.45 wide at each item's left edge, the first one included at x 0.
    auto* separator = new ui::Label(QRectF(x, 0, kSeparatorWidth, kSeparatorHeight), this);
    separator->setBackgroundColor(Qt::white);
  }
  lineImageView_ = new ui::View(QRectF(0, H - kLineHeight, itemWidth_, kLineHeight), this);
  lineImageView_->setBackgroundColor(lineColor_);
}

void SegmentTapView::moveLineUnder(ui::Button* button) {
  if (!lineImageView_) return;
  // Keeps the line on the bottom edge, with the button's x and width.
  const QRectF target(button->frame().x(), frame().height() - kLineHeight, button->frame().width(), kLineHeight);
  ui::View* line = lineImageView_;
  ui::animate(kSlideSeconds, [line, target] { line->setFrame(target); });
}

void SegmentTapView::tapAction(ui::Button* button) {
  moveLineUnder(button);
  // Leaves exactly the tapped button selected.
  for (ui::Button* b : buttonsArray_) b->setSelected(b == button);
  if (SegmentTapViewDelegate* d = delegate_.get()) d->selectedIndex(button->tag() - 1);
}

void SegmentTapView::selectIndex(int tag) {
  ui::Button* chosen = nullptr;
  for (ui::Button* b : buttonsArray_) {
    // A tag with no button deselects every button and leaves the line where it is.
    b->setSelected(b->tag() == tag);
    if (b->tag() == tag) chosen = b;
  }
  if (chosen) moveLineUnder(chosen);
}

int SegmentTapView::selectedItemIndex() const {
  for (int i = 0; i < buttonsArray_.size(); ++i) {
    if (buttonsArray_[i]->isSelected()) return i;
  }
  // Returned when no button is selected, for example after selectIndex with an unknown tag or with
  // no titles.
  return -1;
}

void SegmentTapView::setTextNomalColor(const QColor& color) {
  if (color == textNomalColor_) return;
  for (ui::Button* b : buttonsArray_) b->setTitleColor(color, ui::Button::Normal);
  textNomalColor_ = color;
}

void SegmentTapView::setTextSelectedColor(const QColor& color) {
  if (color == textSelectedColor_) return;
  for (ui::Button* b : buttonsArray_) b->setTitleColor(color, ui::Button::Selected);
  textSelectedColor_ = color;
}

void SegmentTapView::setLineColor(const QColor& color) {
  if (color == lineColor_) return;
  if (lineImageView_) lineImageView_->setBackgroundColor(color);
  lineColor_ = color;
}

void SegmentTapView::setTitleFont(double pointSize) {
  if (pointSize == titleFont_) return;
  for (ui::Button* b : buttonsArray_) b->setTitleFont(ui::Font::system(pointSize));
  titleFont_ = pointSize;
}
