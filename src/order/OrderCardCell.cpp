/*
 * Builds the shared order card: a white rounded card on the list's grey, with a header (order-type
 * mark, time, state), rows of title and value, and a right-aligned bar of buttons. Subclasses add
 * rows and buttons; every label is hidden and drawn by Card, which caches laid-out texts and a
 * picture of the whole card. sizeThatFits and layoutSubviews walk the same rows through rowHeight,
 * so measured heights and frames agree.
 */
#include "order/OrderCardCell.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStaticText>
#include <QTextOption>

#include <algorithm>
#include <cmath>

#include "ui/views/Button.h"
#include "ui/views/Colors.h"
#include "ui/views/Font.h"
#include "ui/views/ImageView.h"
#include "ui/views/Label.h"

namespace {
constexpr qreal kMarkSize = 22;
constexpr qreal kTextSize = ui::type::kSubhead;
constexpr qreal kRowsPadding = 8;  // above the first row and below the last
constexpr qreal kWrapSlack = 4;    // a wrapped value's extra room
}  // namespace

// The card's white rounded surface with its two hairlines (under the header
// and above the button bar) and the texts of its labels. The labels keep the
// texts, fonts, colours and frames; the card draws them from laid-out texts
// that it keeps until a text, font or width changes, so that scrolling
// draws no text afresh.
class OrderCardCell::Card : public ui::View {
 public:
  explicit Card(QWidget* parent) : View(parent) {
    setBackgroundColor(Qt::white);
  }
  qreal barTop = -1;  // no bar line when negative
  QColor cornerColor = ui::Colors::groupBackground();
  // Labels in drawing order, appended by drawnByCard; the card only reads them.
  QList<ui::Label*> labels;

 protected:
  // The whole card comes from a picture made again only when its size, its
  // texts or the screen's scale change.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // Pixels per point where the card lands (a scaled rendering included).
    const qreal dpr = std::max(p.device()->devicePixelRatioF(), std::abs(p.deviceTransform().m11()));
    size_t key = qHashMulti(0, width(), height(), dpr, barTop);
    for (const ui::Label* label : labels) key = qHashMulti(key, label->text(), label->textColor().rgba());
    if (picture_.isNull() || key != pictureKey_) {
      pictureKey_ = key;
      // Example: a 343×200 card at scale 2 gets a 686×400 pixmap, drawn back at 343×200 points.
      picture_ = QPixmap((QSizeF(size()) * dpr).toSize());
      picture_.setDevicePixelRatio(dpr);
      // Opaque: the corners take the list's grey, so the picture is copied, not blended.
      picture_.fill(cornerColor);
      QPainter cp(&picture_);
      drawCard(cp);
    }
    p.drawPixmap(0, 0, picture_);
  }

  void drawCard(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(backgroundColor());
    p.drawRoundedRect(QRectF(rect()), kCardRadius, kCardRadius);
    // Hairlines are drawn unantialiased at half-point offsets: the header line just above
    // kHeaderHeight, the bar line just below barTop.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(ui::Colors::border(), 1));
    p.drawLine(QPointF(kPadding, kHeaderHeight - 0.5), QPointF(width() - kPadding, kHeaderHeight - 0.5));
    if (barTop >= 0) p.drawLine(QPointF(kPadding, barTop + 0.5), QPointF(width() - kPadding, barTop + 0.5));
    p.setRenderHint(QPainter::TextAntialiasing);
    for (ui::Label* label : labels) drawLabel(p, label);
  }

 private:
  struct Laid {
    QString text;
    QFont font;
    qreal width = -1;
    int lines = 1;
    QStaticText staticText;
  };

  void drawLabel(QPainter& p, ui::Label* label) {
    const QString& text = label->text();
    if (text.isEmpty()) return;
    const QRectF frame = label->frame();
    Laid& laid = laid_[label];
    // Laid out again only when text, width, line count or font differ from what the cache was
    // built from.
    if (laid.text != text || laid.width != frame.width() || laid.lines != label->numberOfLines() ||
        laid.font != label->font()) {
      laid.text = text;
      laid.width = frame.width();
      laid.lines = label->numberOfLines();
      laid.font = label->font();
      laid.staticText.setTextFormat(Qt::PlainText);
      // One-line labels turn newlines into spaces and are elided to the frame width; other line
      // counts, 0 included, wrap to the width with no line limit.
      if (laid.lines == 1) {
        QString single = text;
        single.replace(QLatin1Char('\n'), QLatin1Char(' '));
        laid.staticText.setTextWidth(-1);
        laid.staticText.setText(QFontMetricsF(laid.font).elidedText(single, Qt::ElideRight, frame.width()));
      } else {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        laid.staticText.setTextOption(option);
        laid.staticText.setTextWidth(frame.width());
        laid.staticText.setText(text);
      }
      laid.staticText.prepare(QTransform(), laid.font);
    }
    const QSizeF size = laid.staticText.size();
    qreal x = frame.x();
    // Alignment places the laid-out width inside the frame, and the text is always centred
    // vertically; a 60-wide text right-aligned in a 110-wide frame starts 50 in.
    if (label->textAlignment() & Qt::AlignRight) x = frame.right() - size.width();
    else if (label->textAlignment() & Qt::AlignHCenter) x = frame.x() + (frame.width() - size.width()) / 2;
    p.setFont(laid.font);
    p.setPen(label->textColor());
    p.drawStaticText(QPointF(x, frame.y() + (frame.height() - size.height()) / 2), laid.staticText);
  }

  QHash<const ui::Label*, Laid> laid_;
  QPixmap picture_;
  size_t pictureKey_ = 0;
};

OrderCardCell::OrderCardCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier) {
  // The cell's own background is the list's grey, so the margin around the card matches Card's
  // corner fill.
  setSelectionStyle(SelectionStyle::None);
  setBackgroundColor(ui::Colors::groupBackground());
  card_ = new Card(contentView());
  mark_ = new ui::ImageView(QRectF(kPadding, (kHeaderHeight - kMarkSize) / 2, kMarkSize, kMarkSize), card_);
  mark_->setContentMode(ui::ImageView::ContentMode::ScaleAspectFit);
  time_ = new ui::Label(card_);
  time_->setFont(ui::Font::system(ui::type::kFootnote));
  time_->setTextColor(ui::Colors::secondaryText());
  state_ = new ui::Label(card_);
  state_->setFont(ui::Font::mediumSystem(ui::type::kBody));
  state_->setTextColor(ui::Colors::accent());
  state_->setTextAlignment(Qt::AlignRight);
  drawnByCard(time_);
  drawnByCard(state_);
}

void OrderCardCell::drawnByCard(ui::Label* label) {
  // Hidden so the label never paints itself and the card alone draws its text; interaction is off
  // so it takes no touches.
  label->setHidden(true);
  label->setUserInteractionEnabled(false);
  card_->labels.append(label);
}

OrderCardCell::~OrderCardCell() = default;

void OrderCardCell::prepareForReuse() {
  TableViewCell::prepareForReuse();
  // A reused cell repaints so the card checks its key against the new texts.
  card_->update();
}

ui::Label* OrderCardCell::makeTitle(const QString& title) {
  auto* label = new ui::Label(title, QRectF(), card_);
  label->setFont(ui::Font::system(kTextSize));
  label->setTextColor(ui::Colors::secondaryText());
  drawnByCard(label);
  return label;
}

ui::Label* OrderCardCell::makeValue(bool wraps) {
  auto* label = new ui::Label(card_);
  label->setFont(ui::Font::system(kTextSize));
  label->setTextColor(ui::Colors::text());
  label->setNumberOfLines(wraps ? 0 : 1);
  drawnByCard(label);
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

// Styles only the buttons already added, so subclasses add theirs before this runs.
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
  // A pair row gives each half of the inner width to one title and value; the value gets what is
  // left after kTitleWidth, never below 0.
  const qreal span = row.title2 ? inner / 2 : inner;
  return std::max<qreal>(0, span - kTitleWidth);
}

qreal OrderCardCell::rowHeight(const Row& row, qreal width) const {
  // A wrapping value is measured at its value width, given kWrapSlack and rounded up: 37.2 + 4
  // becomes 42 unless kRowHeight is more.
  if (!row.wraps || row.value->text().isEmpty()) return kRowHeight;
  const qreal measured = row.value->sizeThatFits(valueWidth(row, width)).height() + kWrapSlack;
  return std::max(kRowHeight, std::ceil(measured));
}

QSizeF OrderCardCell::sizeThatFits(const QSizeF& size) const {
  const qreal width = cardWidth(size.width());
  // Top margin, header, padding around the rows, each row and the bar if any; there is no bottom
  // margin, since the card reaches the cell's bottom.
  qreal h = kOuterMargin + kHeaderHeight + 2 * kRowsPadding;
  for (const Row& row : rows_) h += rowHeight(row, width);
  if (!buttons_.isEmpty()) h += kButtonBarHeight;
  return {size.width(), std::ceil(h)};
}

void OrderCardCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF b = contentView()->bounds();
  const qreal width = cardWidth(b.width());
  // The card starts kOuterMargin down and reaches the bottom of the cell, so the next cell's top
  // margin is the gap between cards.
  card_->setFrame(QRectF(kOuterMargin, kOuterMargin, width, std::max<qreal>(0, b.height() - kOuterMargin)));

  const qreal inner = width - 2 * kPadding;
  // The state gets a fixed 110 points at the header's right, and the time takes the space between
  // the mark and the state.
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
    // A wrapping value spans the whole row height so its wrapped lines fit inside what
    // sizeThatFits measured.
    row.value->setFrame(QRectF(kPadding + kTitleWidth, y, valueW, row.wraps ? h : kRowHeight));
    if (row.title2) {
      row.title2->setFrame(QRectF(kPadding + span, y, kTitleWidth, kRowHeight));
      row.value2->setFrame(QRectF(kPadding + span + kTitleWidth, y, valueW, kRowHeight));
    }
    y += h;
  }
  y += kRowsPadding;

  // barTop follows the rows' bottom padding; -1 tells the card to draw no bar line.
  card_->barTop = buttons_.isEmpty() ? -1 : y;
  // Buttons are right-aligned: two buttons start at width - kPadding - 2*kButtonWidth - kButtonGap
  // and step by kButtonWidth + kButtonGap.
  qreal x = width - kPadding - buttons_.size() * kButtonWidth - std::max<qreal>(0, buttons_.size() - 1) * kButtonGap;
  for (ui::Button* button : buttons_) {
    button->setFrame(QRectF(x, y + (kButtonBarHeight - kButtonHeight) / 2, kButtonWidth, kButtonHeight));
    x += kButtonWidth + kButtonGap;
  }
  card_->update();
}
