/*
 * Lays text out into lines and draws them. layoutLines is the one place text becomes lines: with
 * one line it elides; otherwise it wraps each paragraph with QTextLayout and, at the line limit,
 * folds all remaining text into an elided last line. sizeThatFits, displayedLines and paintEvent
 * all call it with their own width; paintEvent then also drops the lines the height cannot hold
 * and centres the block vertically.
 */
#include "ui/views/Label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

#include "ui/views/Font.h"
#include "ui/views/Style.h"

namespace ui {

Label::Label(QWidget* parent) : View(parent), font_(Font::system(type::kHeadline)) {}

Label::Label(const QRectF& frame, QWidget* parent) : Label(parent) { setFrame(frame); }

Label::Label(const QString& text, const QRectF& frame, QWidget* parent) : Label(frame, parent) { setText(text); }

void Label::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  update();
}

void Label::setFont(const QFont& font) {
  font_ = font;
  update();
}

void Label::setTextColor(const QColor& color) {
  color_ = color;
  update();
}

void Label::setTextAlignment(Qt::Alignment alignment) {
  // Only the horizontal bits are kept; vertically the text is always centred.
  alignment_ = alignment & Qt::AlignHorizontal_Mask;
  update();
}

void Label::setNumberOfLines(int lines) {
  lines_ = std::max(0, lines);
  update();
}

// Lines are spaced by the font's height rather than lineSpacing(), so the font's leading is not
// added between lines.
qreal Label::lineHeight() const { return QFontMetricsF(font_).height(); }

std::vector<Label::Line> Label::layoutLines(qreal width, int maxLines) const {
  std::vector<Line> out;
  if (text_.isEmpty()) return out;
  const QFontMetricsF metrics(font_);
  if (maxLines == 1) {
    // Hard line breaks count as spaces on a single line, as on the phone.
    QString single = text_;
    single.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // A width of 0 means no limit, so the single line is not elided.
    const QString shown = width > 0 ? metrics.elidedText(single, Qt::ElideRight, width) : single;
    out.push_back({shown, metrics.horizontalAdvance(shown)});
    return out;
  }
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  // With no width the lines are made too wide to wrap, so only hard breaks start new lines.
  const qreal lineWidth = width > 0 ? width : 1e7;
  const QStringList paragraphs = text_.split(QLatin1Char('\n'));
  // When the line limit is reached with text left over, the last line shows
  // all of the remaining text, elided at the end.
  auto full = [&](int p, int offsetInPara, int lineEnd) {
    // Not full while under the limit, and never full with a limit of 0. At the limit, "more" tells
    // whether any text follows the line just added.
    if (maxLines <= 0 || static_cast<int>(out.size()) < maxLines) return false;
    // With a limit of 2 and text "a\nb\nc", the line "b" fills the limit while paragraph "c"
    // follows, so the last line becomes "b c", elided to the width.
    const bool more = lineEnd < paragraphs[p].size() || p + 1 < paragraphs.size();
    if (more) {
      QString rest = paragraphs[p].mid(offsetInPara);
      for (int q = p + 1; q < paragraphs.size(); ++q) rest += QLatin1Char(' ') + paragraphs[q];
      const QString elided = metrics.elidedText(rest, Qt::ElideRight, lineWidth);
      out.back() = {elided, metrics.horizontalAdvance(elided)};
    }
    return true;
  };
  for (int p = 0; p < paragraphs.size(); ++p) {
    const QString& para = paragraphs[p];
    if (para.isEmpty()) {
      // A blank paragraph still takes a line and counts toward the limit.
      out.push_back({QString(), 0});
      if (full(p, 0, 0)) return out;
      continue;
    }
    QTextLayout layout(para, font_);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(lineWidth);
      QString piece = para.mid(line.textStart(), line.textLength());
      while (piece.endsWith(QLatin1Char(' '))) piece.chop(1);
      // The recorded width is capped at the line width.
      out.push_back({piece, std::min(line.naturalTextWidth(), lineWidth)});
      if (full(p, line.textStart(), line.textStart() + line.textLength())) {
        // The layout is closed before the early return, as it is after the loop.
        layout.endLayout();
        return out;
      }
    }
    layout.endLayout();
  }
  return out;
}

QSizeF Label::sizeThatFits(const QSizeF& size) const {
  if (text_.isEmpty()) return {0, 0};
  // A width of 0 or less is passed as 0, which layoutLines reads as no limit.
  const auto lines = layoutLines(size.width() > 0 ? size.width() : 0, lines_);
  qreal w = 0;
  for (const auto& l : lines) w = std::max(w, l.width);
  if (size.width() > 0) w = std::min(w, size.width());
  // Both sides are rounded up: 2 lines of height 20.3 give 40.6, so 41.
  return {std::ceil(w), std::ceil(lines.size() * lineHeight())};
}

void Label::sizeToFit() {
  // Measured with no width limit, so a one-line label gets its whole text unelided.
  const QSizeF s = sizeThatFits(QSizeF(0, 0));
  setFrame(QRectF(frame().topLeft(), s));
}

QStringList Label::displayedLines() const {
  QStringList out;
  // These lines are wrapped at the current width; the cut to the height done in paintEvent is not
  // applied here.
  for (const auto& l : layoutLines(width(), lines_)) out << l.text;
  return out;
}

void Label::paintEvent(QPaintEvent* event) {
  View::paintEvent(event);
  if (text_.isEmpty() || width() <= 0) return;
  auto lines = layoutLines(width(), lines_);
  const qreal lh = lineHeight();
  // Lines that do not fit in the height are not drawn, the last one shown elided.
  const int fitting = std::max(1, static_cast<int>(std::floor((height() + 0.5) / lh)));
  if (static_cast<int>(lines.size()) > fitting) {
    const QFontMetricsF metrics(font_);
    QStringList rest;
    // The last fitting line and all lines after it are joined with spaces and elided to the width.
    for (std::size_t i = fitting - 1; i < lines.size(); ++i) rest << lines[i].text;
    const QString elided = metrics.elidedText(rest.join(' '), Qt::ElideRight, width());
    lines.resize(fitting);
    lines.back() = {elided, metrics.horizontalAdvance(elided)};
  }
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(font_);
  p.setPen(color_);
  const QFontMetricsF metrics(font_);
  // The block is centred vertically; when it is taller than the view, y starts above the top.
  qreal y = (height() - lines.size() * lh) / 2;
  for (const auto& line : lines) {
    qreal x = 0;
    if (alignment_ & Qt::AlignHCenter) x = (width() - line.width) / 2;
    else if (alignment_ & Qt::AlignRight) x = width() - line.width;
    // drawText places the baseline at the point, so the ascent is added to the line's top.
    p.drawText(QPointF(x, y + metrics.ascent()), line.text);
    y += lh;
  }
}

}  // namespace ui
