#pragma once
// A small text view used inside table and collection cells: text, font,
// colour, alignment and number of lines, measured at a width. Drawn directly
// (no QLabel), so that cells stay cheap to scroll.

#include <QFont>
#include <QStaticText>

#include "ui/View.h"

namespace ui {

class CellLabel : public View {
  Q_OBJECT
 public:
  explicit CellLabel(QWidget* parent = nullptr);

  void setText(const QString& text);
  QString text() const { return text_; }
  void setFont(const QFont& font);
  QFont font() const { return font_; }
  void setTextColor(const QColor& color);
  QColor textColor() const { return color_; }
  void setAlignment(Qt::Alignment alignment);
  Qt::Alignment alignment() const { return alignment_; }
  // 0: as many lines as the text needs; 1 (default): one line, elided.
  void setNumberOfLines(int lines);
  int numberOfLines() const { return lines_; }

  // Size of the text laid out within `size.width()`.
  QSizeF sizeThatFits(const QSizeF& size) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void invalidateCache();

  // One-line text laid out once per text, font and width (cheap scrolling).
  QStaticText cached_;
  qreal cachedWidth_ = -1;
  QTransform cachedScale_;
  QString text_;
  QFont font_;
  QColor color_ = Qt::black;
  Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
  int lines_ = 1;
};

}  // namespace ui
