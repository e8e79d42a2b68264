#pragma once
// The white card that every order row shows: a header with the order-kind
// mark, the order time and the state; rows of a grey title and a value (one
// line, wrapped, or two title-value pairs side by side); and a bar of round
// outlined buttons at the right. Scenes build a card kind row by row; the
// card measures itself for self-sizing rows from the values it holds.
//
// The labels are the card's outlets for texts, fonts, colours and frames;
// the card draws their texts itself from layouts it keeps, so that a
// scrolling frame lays out no text (a label's own view stays hidden).
// Owned by its table. Main thread only.

#include <QList>
#include <QString>

#include "ui/lists/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class OrderCardCell : public ui::TableViewCell {
  Q_OBJECT
 public:
  static constexpr qreal kOuterMargin = 10;   // card to cell edges; gap between cards
  static constexpr qreal kPadding = 12;       // inside the card
  static constexpr qreal kHeaderHeight = 42;
  static constexpr qreal kRowHeight = 24;
  static constexpr qreal kTitleWidth = 64;
  static constexpr qreal kButtonBarHeight = 55;
  static constexpr qreal kButtonWidth = 86;
  static constexpr qreal kButtonHeight = 35;
  static constexpr qreal kButtonRadius = 17.5;
  static constexpr qreal kButtonGap = 10;
  static constexpr qreal kCardRadius = 8;

  explicit OrderCardCell(const QString& reuseIdentifier);
  ~OrderCardCell() override;

  // --- building (scenes) ------------------------------------------------------

  // The header's parts: the mark, the time and the state text at the right.
  ui::ImageView* markView() const { return mark_; }
  ui::Label* timeLabel() const { return time_; }
  ui::Label* stateLabel() const { return state_; }

  // A row "title  value"; a wrapping value takes as many lines as it needs.
  ui::Label* addRow(const QString& title, bool wraps = false);
  // A row of two title-value pairs, each half the card wide.
  struct Pair {
    ui::Label* left;
    ui::Label* right;
  };
  Pair addPairRow(const QString& leftTitle, const QString& rightTitle);
  // A button of the bar; the bar is right-aligned and keeps the order in
  // which the buttons were added, the first leftmost.
  ui::Button* addButton(const QString& title);
  const QList<ui::Button*>& buttons() const { return buttons_; }

  // Finishes the look once the scene has built the card: each button white,
  // with a corner radius of 17.5 clipped to its bounds and a 1-point border
  // in the accent colour.
  virtual void awakeFromNib();

  // A reused card is filled anew: its texts are drawn again.
  void prepareForReuse() override;

  // Height of the card for the values it holds, at the given width.
  QSizeF sizeThatFits(const QSizeF& size) const override;

 protected:
  void layoutSubviews() override;

 private:
  struct Row {
    ui::Label* title = nullptr;
    ui::Label* value = nullptr;
    ui::Label* title2 = nullptr;  // pair rows only
    ui::Label* value2 = nullptr;
    bool wraps = false;
  };
  qreal cardWidth(qreal cellWidth) const;
  qreal valueWidth(const Row& row, qreal cardWidth) const;
  qreal rowHeight(const Row& row, qreal cardWidth) const;
  ui::Label* makeTitle(const QString& title);
  ui::Label* makeValue(bool wraps);
  void drawnByCard(ui::Label* label);

  class Card;
  Card* card_ = nullptr;
  ui::ImageView* mark_ = nullptr;
  ui::Label* time_ = nullptr;
  ui::Label* state_ = nullptr;
  QList<Row> rows_;
  QList<ui::Button*> buttons_;
};
