#pragma once
// A read-only text: font, colour, horizontal alignment and a number of lines
// (1: one line elided at the end; 0: as many lines as the text needs, wrapped
// at word boundaries, or anywhere for Chinese). Like the phone's label, the
// text block is centred vertically in the bounds.
//
// Main thread only. Owned by its superview.

#include <QColor>
#include <QFont>
#include <QString>

#include "ui/views/View.h"

namespace ui {

class Label : public View {
  Q_OBJECT
 public:
  explicit Label(QWidget* parent = nullptr);
  Label(const QRectF& frame, QWidget* parent);
  Label(const QString& text, const QRectF& frame, QWidget* parent);

  void setText(const QString& text);
  QString text() const { return text_; }

  // Default: the system font of 17 points.
  void setFont(const QFont& font);
  QFont font() const { return font_; }

  // Default: black.
  void setTextColor(const QColor& color);
  QColor textColor() const { return color_; }

  // Horizontal alignment: Qt::AlignLeft (default), Qt::AlignHCenter or Qt::AlignRight.
  void setTextAlignment(Qt::Alignment alignment);
  Qt::Alignment textAlignment() const { return alignment_; }

  // 0 = unlimited; n = at most n lines, the last one elided when text is left over.
  void setNumberOfLines(int lines);
  int numberOfLines() const { return lines_; }

  // The size the text needs at most `size.width()` wide (height unbounded),
  // rounded up to whole points. Empty text measures 0 x 0.
  QSizeF sizeThatFits(const QSizeF& size) const override;
  QSizeF sizeThatFits(qreal width) const { return sizeThatFits(QSizeF(width, 0)); }
  // Resizes to the size the text needs (wide as it likes), keeping the origin.
  void sizeToFit();

  // The lines as drawn in the current bounds (after wrapping and elision).
  QStringList displayedLines() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Line {
    QString text;
    qreal width = 0;
  };
  std::vector<Line> layoutLines(qreal width, int maxLines) const;
  qreal lineHeight() const;

  QString text_;
  QFont font_;
  QColor color_ = Qt::black;
  Qt::Alignment alignment_ = Qt::AlignLeft;
  int lines_ = 1;
};

}  // namespace ui
