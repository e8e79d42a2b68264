#pragma once
// A text item of a layout: a text with a font and a colour, laid out at the
// width of its frame with Qt's text layout (lines that do not fit under the
// frame's height limit are dropped; a frame of zero size lays out nothing),
// links over UTF-16 ranges, and inline emoji images.
//
// Built and measured on the main thread; once added to a Layout it is never
// changed. draw() may run on any thread: it lays the text out again in a
// QTextLayout of its own, which gives the same lines as the measurement.
// linkAt()/rectsForRange() use the measured layout and run on the main thread.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <memory>

class QPainter;
class QTextLayout;

namespace textlayout {

struct Link {
  qsizetype start = 0;
  qsizetype length = 0;
  QVariant data;
  QColor color;
  QColor highlight;
};

// An emoji image standing for one character of the shown text.
struct Attachment {
  qsizetype position = 0;
  QString code;  // the code it replaced, brackets included
  QImage image;
};

class TextItem {
 public:
  // Side of an emoji image, in points.
  static constexpr qreal kEmojiSize = 14;
  // The character that holds an emoji's place in the shown text.
  static constexpr char16_t kEmojiPlaceholder = u'\u53E3';

  TextItem();
  ~TextItem();
  TextItem(const TextItem&) = delete;
  TextItem& operator=(const TextItem&) = delete;

  void setText(const QString& text);
  // The shown text: an emoji is one placeholder character.
  QString text() const { return text_; }
  // The text of a range of the shown text with each emoji's code put back.
  QString sourceText(qsizetype start, qsizetype length) const;
  void setFont(const QFont& font);
  QFont font() const { return font_; }
  // Without a colour the text is drawn in defaultTextColor().
  void setTextColor(const QColor& color);
  QColor textColor() const { return color_.isValid() ? color_ : defaultTextColor(); }
  static QColor defaultTextColor() { return QColor(0, 0, 0); }

  // x, y, width and height limit; the item's height becomes that of its laid
  // out lines, at most the limit.
  void setFrame(const QRectF& frame);
  QRectF requestedFrame() const { return requested_; }
  QRectF frame() const { return QRectF(requested_.x(), requested_.y(), laidWidth(), height_); }
  qreal left() const { return requested_.x(); }
  qreal top() const { return requested_.y(); }
  qreal height() const { return height_; }
  qreal bottom() const { return requested_.y() + height_; }
  int lineCount() const { return lineCount_; }

  // Draws the range in `color`; a touch highlights it; a tap reports `data`.
  void addLink(const QVariant& data, qsizetype start, qsizetype length, const QColor& color, const QColor& highlight);
  const QList<Link>& links() const { return links_; }
  const QList<Attachment>& attachments() const { return attachments_; }

  // Replaces, last to first, every code "[name]" (Latin letters, digits or CJK
  // U+4E00..U+9FA5) whose emoji image the bundle holds by that image; unknown
  // codes stay as text. Links after a replaced code move with the text.
  void applyEmoji();
  // Makes every "#…#" (at least one character between the signs, none of them
  // a sign) a link whose data is the matched source text.
  void applyTopics(const QColor& linkColor, const QColor& highlight);

  // Main thread: the index in links() of the link under `point` (layout
  // coordinates), or -1; the rectangles a range covers, in layout coordinates.
  int linkAt(const QPointF& point) const;
  QList<QRectF> rectsForRange(qsizetype start, qsizetype length) const;

  // Any thread: draws the item at its frame. `highlightedLink` (index in
  // links(), or -1) gets its highlight background.
  void draw(QPainter& painter, int highlightedLink = -1) const;

 private:
  qreal laidWidth() const;
  void relayout();
  void shiftLinks(qsizetype at, qsizetype removed, qsizetype inserted);
  std::unique_ptr<QTextLayout> makeLayout(int highlightedLink) const;

  QString text_;
  QFont font_;
  QColor color_;
  QRectF requested_;
  qreal height_ = 0;
  int lineCount_ = 0;
  QList<Link> links_;
  QList<Attachment> attachments_;
  std::unique_ptr<QTextLayout> measured_;
};

// The bundle's emoji image for a code such as "[微笑]" (null when there is none).
// Main thread (reads the bundle once).
QImage emojiImage(const QString& code);
// The codes the bundle holds images for.
QStringList emojiCodes();

}  // namespace textlayout
