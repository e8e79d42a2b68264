/*
 * Lays out an item's text with QTextLayout at its frame width, dropping lines past the height
 * limit, and keeps that measured layout for hit-testing links and finding range rectangles.
 * applyEmoji swaps each known bracketed code for one placeholder character plus an image
 * attachment, moving links to match, and applyTopics adds links over "#…#" runs. Setting the text,
 * font or frame calls relayout, and setText also drops all links and attachments, so links and
 * emoji are added after the text. draw builds a separate QTextLayout with link and attachment
 * formats, laid out for exactly lineCount_ lines, so it never touches the measured layout.
 */
#include "textlayout/TextItem.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <limits>

#include "ui/views/Image.h"

namespace textlayout {
namespace {

// What QTextLayout lays out: a typed line break ("\n") becomes the line
// separator it breaks at, keeping every UTF-16 index.
QString layoutText(const QString& text) {
  // One character replaced by one character, so link ranges and attachment positions index text_
  // and the laid-out text alike.
  QString out = text;
  out.replace(QLatin1Char('\n'), QChar::LineSeparator);
  return out;
}

QTextOption wrapOption() {
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  return option;
}

// The bundle's index of emoji codes: ":/images/emoji/index.json" maps each
// code to the image name under "emoji/".
const QHash<QString, QString>& emojiIndex() {
  // Built once, on the first call; a missing file or malformed JSON leaves the index empty, and
  // then every code stays as text.
  static const QHash<QString, QString> index = [] {
    QHash<QString, QString> out;
    QFile file(QStringLiteral(":/images/emoji/index.json"));
    if (!file.open(QIODevice::ReadOnly)) return out;
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = object.begin(); it != object.end(); ++it) out.insert(it.key(), it.value().toString());
    return out;
  }();
  return index;
}

}  // namespace

QImage emojiImage(const QString& code) {
  const auto it = emojiIndex().constFind(code);
  if (it == emojiIndex().constEnd()) return {};
  // The index value is the image name relative to the "emoji/" folder.
  return ui::Image::named(QStringLiteral("emoji/") + it.value()).pixels();
}

QStringList emojiCodes() { return emojiIndex().keys(); }

TextItem::TextItem() = default;
TextItem::~TextItem() = default;

void TextItem::setText(const QString& text) {
  text_ = text;
  links_.clear();
  attachments_.clear();
  relayout();
}

// Walks each index of the range clamped to the text; an index holding an attachment adds that
// attachment's whole code. Example: shown "a口b" with an attachment at 1 whose code is "[x]" gives
// "a[x]b" for (0, 3).
QString TextItem::sourceText(qsizetype start, qsizetype length) const {
  QString out;
  qsizetype end = std::min(text_.size(), start + length);
  for (qsizetype i = std::max<qsizetype>(0, start); i < end; ++i) {
    const auto hit = std::find_if(attachments_.begin(), attachments_.end(),
                                  [i](const Attachment& a) { return a.position == i; });
    if (hit != attachments_.end())
      out += hit->code;
    else
      out += text_.at(i);
  }
  return out;
}

void TextItem::setFont(const QFont& font) {
  font_ = font;
  relayout();
}

// Colour does not change geometry, so there is no relayout.
void TextItem::setTextColor(const QColor& color) { color_ = color; }

void TextItem::setFrame(const QRectF& frame) {
  requested_ = frame;
  relayout();
}

// The full requested width once any line is laid out, not the widest line's width.
qreal TextItem::laidWidth() const { return lineCount_ > 0 ? requested_.width() : 0; }

// Everything is reset first, so any early return leaves an item with height 0, no lines and no
// measured layout, which draw, linkAt and rectsForRange all treat as empty.
void TextItem::relayout() {
  measured_.reset();
  height_ = 0;
  lineCount_ = 0;
  const qreal width = requested_.width();
  const qreal limit = requested_.height();
  if (width <= 0 || limit <= 0 || text_.isEmpty()) return;
  auto layout = std::make_unique<QTextLayout>(layoutText(text_), font_);
  layout->setTextOption(wrapOption());
  layout->beginLayout();
  qreal y = 0;
  int lines = 0;
  while (true) {
    QTextLine line = layout->createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    if (y + line.height() > limit) {
      // Lines that do not fit are dropped; this one is not kept.
      line.setNumColumns(0);
      break;
    }
    line.setPosition(QPointF(0, y));
    y += line.height();
    ++lines;
  }
  layout->endLayout();
  height_ = y;
  lineCount_ = lines;
  measured_ = std::move(layout);
}

void TextItem::addLink(const QVariant& data, qsizetype start, qsizetype length, const QColor& color,
                       const QColor& highlight) {
  // A link's index is its place in links_; where links overlap, linkAt reports the earlier one.
  links_.append(Link{start, length, data, color, highlight});
}

void TextItem::shiftLinks(qsizetype at, qsizetype removed, qsizetype inserted) {
  const qsizetype delta = inserted - removed;
  for (Link& link : links_) {
    const qsizetype end = link.start + link.length;
    if (link.start >= at + removed) {
      link.start += delta;
    } else if (end > at) {
      // The replaced run lies inside or across the link: the link keeps its
      // ends, counted in the new text.
      const qsizetype newEnd = end >= at + removed ? end + delta : std::min(end, at + inserted);
      link.length = std::max<qsizetype>(0, newEnd - link.start);
    }
  }
  // Attachments at or after the replaced run move by delta; when called from applyEmoji, those
  // already added lie after the current code and shift with it.
  for (Attachment& a : attachments_)
    if (a.position >= at + removed) a.position += delta;
}

void TextItem::applyEmoji() {
  static const QRegularExpression kCode(QStringLiteral("\\[[A-Za-z0-9\\x{4E00}-\\x{9FA5}]+\\]"));
  QList<QRegularExpressionMatch> matches;
  // All matches are collected before anything is replaced, since replacing changes text_.
  for (auto it = kCode.globalMatch(text_); it.hasNext();) matches.append(it.next());
  if (matches.isEmpty()) return;
  // Last to first, so each earlier match's offsets are still valid when it is replaced.
  for (auto m = matches.crbegin(); m != matches.crend(); ++m) {
    const QString code = m->captured(0);
    const QImage image = emojiImage(code);
    // Codes without an image stay as text, and nothing shifts.
    if (image.isNull()) continue;
    const qsizetype at = m->capturedStart(0);
    // Example: "[ab]" at 3 becomes one character, so later links and attachments move by 1 - 4 =
    // -3.
    text_.replace(at, code.size(), QString(QChar(kEmojiPlaceholder)));
    shiftLinks(at, code.size(), 1);
    attachments_.append(Attachment{at, code, image});
  }
  // Attachments were appended last to first; this puts them in ascending position.
  std::sort(attachments_.begin(), attachments_.end(),
            [](const Attachment& a, const Attachment& b) { return a.position < b.position; });
  // The text length changed, so the lines are measured again.
  relayout();
}

void TextItem::applyTopics(const QColor& linkColor, const QColor& highlight) {
  static const QRegularExpression kTopic(QStringLiteral("#[^#]+#"));
  for (auto it = kTopic.globalMatch(text_); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    // Range is in shown-text indices, while the data is the source text with emoji codes put back.
    addLink(sourceText(m.capturedStart(0), m.capturedLength(0)), m.capturedStart(0), m.capturedLength(0), linkColor,
            highlight);
  }
}

// Same text, font, wrap option and width as relayout, but without the height check; the loop
// instead stops after lineCount_ lines.
std::unique_ptr<QTextLayout> TextItem::makeLayout(int highlightedLink) const {
  auto layout = std::make_unique<QTextLayout>(layoutText(text_), font_);
  layout->setTextOption(wrapOption());
  QList<QTextLayout::FormatRange> formats;
  for (int i = 0; i < links_.size(); ++i) {
    const Link& link = links_[i];
    // Links collapsed to zero length by shiftLinks get no format.
    if (link.length <= 0) continue;
    QTextLayout::FormatRange range;
    range.start = static_cast<int>(link.start);
    range.length = static_cast<int>(link.length);
    // A link without a valid colour takes the item's text colour.
    range.format.setForeground(link.color.isValid() ? link.color : textColor());
    if (i == highlightedLink && link.highlight.isValid()) range.format.setBackground(link.highlight);
    formats.append(range);
  }
  for (const Attachment& a : attachments_) {
    QTextLayout::FormatRange range;
    range.start = static_cast<int>(a.position);
    range.length = 1;
    // The placeholder glyph is drawn transparent: it keeps its advance so the image can be placed
    // over it, but never shows.
    range.format.setForeground(Qt::transparent);
    formats.append(range);
  }
  layout->setFormats(formats);
  layout->beginLayout();
  qreal y = 0;
  for (int i = 0; i < lineCount_; ++i) {
    QTextLine line = layout->createLine();
    if (!line.isValid()) break;
    line.setLineWidth(requested_.width());
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  layout->endLayout();
  return layout;
}

void TextItem::draw(QPainter& painter, int highlightedLink) const {
  // No laid-out lines (zero frame, empty text or nothing fitting) means nothing to draw.
  if (lineCount_ == 0) return;
  const std::unique_ptr<QTextLayout> layout = makeLayout(highlightedLink);
  // save/restore keeps the pen and render-hint changes from leaking into the caller's painter.
  painter.save();
  painter.setPen(textColor());
  const QPointF origin(requested_.x(), requested_.y());
  layout->draw(&painter, origin);
  for (const Attachment& a : attachments_) {
    const QTextLine line = layout->lineForTextPosition(static_cast<int>(a.position));
    // An attachment in a dropped line has no valid line and is skipped.
    if (!line.isValid()) continue;
    const qreal x = line.cursorToX(static_cast<int>(a.position));
    const qreal advance = line.cursorToX(static_cast<int>(a.position) + 1) - x;
    // Centres the image in the placeholder's advance and the line height. Example: advance 17,
    // line height 20, size 14 give offsets 1.5 and 3.
    const QRectF target(origin.x() + x + (advance - kEmojiSize) / 2,
                        origin.y() + line.y() + (line.height() - kEmojiSize) / 2, kEmojiSize, kEmojiSize);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, a.image);
  }
  painter.restore();
}

int TextItem::linkAt(const QPointF& point) const {
  // Null when relayout laid nothing out.
  if (!measured_) return -1;
  const QPointF local = point - QPointF(requested_.x(), requested_.y());
  for (int l = 0; l < lineCount_; ++l) {
    const QTextLine line = measured_->lineAt(l);
    if (local.y() < line.y() || local.y() >= line.y() + line.height()) continue;
    // A point on a line's row but beyond its natural text width misses, even if a link ends the
    // line.
    if (local.x() < 0 || local.x() > line.naturalTextWidth()) return -1;
    // CursorOnCharacter gives the index of the character under x; the first link whose half-open
    // range contains it wins.
    const int cursor = line.xToCursor(local.x(), QTextLine::CursorOnCharacter);
    for (int i = 0; i < links_.size(); ++i)
      if (cursor >= links_[i].start && cursor < links_[i].start + links_[i].length) return i;
    return -1;
  }
  return -1;
}

QList<QRectF> TextItem::rectsForRange(qsizetype start, qsizetype length) const {
  QList<QRectF> out;
  // Empty when nothing is measured or the length is not positive.
  if (!measured_ || length <= 0) return out;
  const qsizetype end = start + length;
  for (int l = 0; l < lineCount_; ++l) {
    const QTextLine line = measured_->lineAt(l);
    // The range is clipped to each line's text span; lines it does not touch are skipped.
    const qsizetype a = std::max<qsizetype>(start, line.textStart());
    const qsizetype b = std::min<qsizetype>(end, line.textStart() + line.textLength());
    if (a >= b) continue;
    const qreal x1 = line.cursorToX(static_cast<int>(a));
    const qreal x2 = line.cursorToX(static_cast<int>(b));
    // min and abs give a positive width even when x2 lies left of x1, as in right-to-left text.
    out.append(QRectF(requested_.x() + std::min(x1, x2), requested_.y() + line.y(), std::abs(x2 - x1), line.height()));
  }
  return out;
}

}  // namespace textlayout
