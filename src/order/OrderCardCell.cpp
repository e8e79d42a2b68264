#include "order/OrderCardCell.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "ui/views/Button.h"
#include "ui/views/Colors.h"
#include "ui/views/Font.h"
#include "ui/views/ImageView.h"
#include "ui/views/Label.h"

namespace {
constexpr qreal kMarkSize = 22;
constexpr qreal kTextSize = 14;
constexpr qreal kRowsPadding = 8;  // above the first row and below the last
constexpr qreal kWrapSlack = 4;    // a wrapped value's extra room
}  // namespace

// The card's white rounded surface with its two hairlines: under the header
// and above the button bar.
class OrderCardCell::Card : public ui::View {
 public:
  explicit Card(QWidget* parent) : View(parent) {
    setBackgroundColor(Qt::white);
    setCornerRadius(kCardRadius);
  }
  qreal barTop = -1;  // no bar line when negative

 protected:
  void paintEvent(QPaintEvent* event) override {
    View::paintEvent(event);
    QPainter p(this);
    p.setPen(QPen(ui::Colors::border(), 1));
    p.drawLine(QPointF(kPadding, kHeaderHeight - 0.5), QPointF(width() - kPadding, kHeaderHeight - 0.5));
    if (barTop >= 0) p.drawLine(QPointF(kPadding, barTop + 0.5), QPointF(width() - kPadding, barTop + 0.5));
  }
};

OrderCardCell::OrderCardCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier) {
  setSelectionStyle(SelectionStyle::None);
  setBackgroundColor(ui::Colors::groupBackground());
  card_ = new Card(contentView());
  mark_ = new ui::ImageView(QRectF(kPadding, (kHeaderHeight - kMarkSize) / 2, kMarkSize, kMarkSize), card_);
  mark_->setContentMode(ui::ImageView::ContentMode::ScaleAspectFit);
  time_ = new ui::Label(card_);
  time_->setFont(ui::Font::system(13));
  time_->setTextColor(ui::Colors::secondaryText());
  state_ = new ui::Label(card_);
  state_->setFont(ui::Font::mediumSystem(15));
  state_->setTextColor(ui::Colors::accent());
  state_->setTextAlignment(Qt::AlignRight);
}

OrderCardCell::~OrderCardCell() = default;

ui::Label* OrderCardCell::makeTitle(const QString& title) {
  auto* label = new ui::Label(title, QRectF(), card_);
  label->setFont(ui::Font::system(kTextSize));
  label->setTextColor(ui::Colors::secondaryText());
  return label;
}

ui::Label* OrderCardCell::makeValue(bool wraps) {
  auto* label = new ui::Label(card_);
  label->setFont(ui::Font::system(kTextSize));
  label->setTextColor(ui::Colors::text());
  label->setNumberOfLines(wraps ? 0 : 1);
  return label;
}

ui::Label* OrderCardCell::addRow(const QString& title, bool wraps) {
  Row row;
  row.title = makeTitle(title);
  row.value = makeValue(wraps);
  row.wraps = wraps;
  rows_.append(row);
  return row.value;
}

OrderCardCell::Pair OrderCardCell::addPairRow(const QString& leftTitle, const QString& rightTitle) {
  Row row;
  row.title = makeTitle(leftTitle);
  row.value = makeValue(false);
  row.title2 = makeTitle(rightTitle);
  row.value2 = makeValue(false);
  rows_.append(row);
  return {row.value, row.value2};
}

ui::Button* OrderCardCell::addButton(const QString& title) {
  auto* button = new ui::Button(QRectF(0, 0, kButtonWidth, kButtonHeight), card_);
  button->setTitle(title);
  button->setTitleFont(ui::Font::system(kTextSize));
  button->setTitleColor(ui::Colors::accent());
  buttons_.append(button);
  return button;
}

void OrderCardCell::awakeFromNib() {
  for (ui::Button* button : buttons_) {
    button->setBackgroundColor(Qt::white);
    button->setCornerRadius(kButtonRadius);
    button->setClipsToBounds(true);
    button->setBorder(1, ui::Colors::accent());
  }
}

qreal OrderCardCell::cardWidth(qreal cellWidth) const { return std::max<qreal>(0, cellWidth - 2 * kOuterMargin); }

qreal OrderCardCell::valueWidth(const Row& row, qreal width) const {
  const qreal inner = width - 2 * kPadding;
  const qreal span = row.title2 ? inner / 2 : inner;
  return std::max<qreal>(0, span - kTitleWidth);
}

qreal OrderCardCell::rowHeight(const Row& row, qreal width) const {
  if (!row.wraps || row.value->text().isEmpty()) return kRowHeight;
  const qreal measured = row.value->sizeThatFits(valueWidth(row, width)).height() + kWrapSlack;
  return std::max(kRowHeight, std::ceil(measured));
}

QSizeF OrderCardCell::sizeThatFits(const QSizeF& size) const {
  const qreal width = cardWidth(size.width());
  qreal h = kOuterMargin + kHeaderHeight + 2 * kRowsPadding;
  for (const Row& row : rows_) h += rowHeight(row, width);
  if (!buttons_.isEmpty()) h += kButtonBarHeight;
  return {size.width(), std::ceil(h)};
}

void OrderCardCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF b = contentView()->bounds();
  const qreal width = cardWidth(b.width());
  card_->setFrame(QRectF(kOuterMargin, kOuterMargin, width, std::max<qreal>(0, b.height() - kOuterMargin)));

  const qreal inner = width - 2 * kPadding;
  const qreal stateWidth = 110;
  state_->setFrame(QRectF(width - kPadding - stateWidth, 0, stateWidth, kHeaderHeight));
  const qreal timeLeft = kPadding + kMarkSize + 8;
  time_->setFrame(QRectF(timeLeft, 0, width - kPadding - stateWidth - timeLeft, kHeaderHeight));

  qreal y = kHeaderHeight + kRowsPadding;
  for (const Row& row : rows_) {
    const qreal h = rowHeight(row, width);
    const qreal span = row.title2 ? inner / 2 : inner;
    const qreal valueW = valueWidth(row, width);
    // Titles and one-line values sit on the row's first line.
    row.title->setFrame(QRectF(kPadding, y, kTitleWidth, kRowHeight));
    row.value->setFrame(QRectF(kPadding + kTitleWidth, y, valueW, row.wraps ? h : kRowHeight));
    if (row.title2) {
      row.title2->setFrame(QRectF(kPadding + span, y, kTitleWidth, kRowHeight));
      row.value2->setFrame(QRectF(kPadding + span + kTitleWidth, y, valueW, kRowHeight));
    }
    y += h;
  }
  y += kRowsPadding;

  card_->barTop = buttons_.isEmpty() ? -1 : y;
  qreal x = width - kPadding - buttons_.size() * kButtonWidth - std::max<qreal>(0, buttons_.size() - 1) * kButtonGap;
  for (ui::Button* button : buttons_) {
    button->setFrame(QRectF(x, y + (kButtonBarHeight - kButtonHeight) / 2, kButtonWidth, kButtonHeight));
    x += kButtonWidth + kButtonGap;
  }
  card_->update();
}
