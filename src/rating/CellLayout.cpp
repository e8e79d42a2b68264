/*
 * Builds a rating card's layout from a StatusModel in one pass, from top to bottom: avatar, name,
 * text (cut when very long), pictures and date, each placed from the bottom of the part above it.
 * The form, Public or Own, is fixed up front: from the comment flag, or as the screen passes it.
 * The finished layout also holds the picture frames as strings, the menu square and the row
 * height. stringFromRect and rectFromString turn a frame into the "{{x, y}, {w, h}}" string form
 * and back.
 */
#include "rating/CellLayout.h"

#include <QRegularExpression>

#include <limits>

#include "util/MyHelper.h"
#include "ui/views/Font.h"
#include "ui/views/Image.h"
#include "ui/views/Metrics.h"

using textlayout::ImageItem;
using textlayout::TextItem;

namespace {

// The height given to a text frame so that its height follows the laid-out text.
constexpr qreal kNoLimit = std::numeric_limits<qreal>::max();

std::shared_ptr<TextItem> textItem(const QString& text, qreal size, const QColor& colour = {}) {
  auto item = std::make_shared<TextItem>();
  item->setText(text);
  item->setFont(ui::Font::system(size));
  // An invalid colour, the default, leaves the item's own text colour.
  if (colour.isValid()) item->setTextColor(colour);
  return item;
}

}  // namespace

CellLayout::Mode CellLayout::modeFromCommentFlag() {
  // Any flag value other than "1" gives the own form.
  return MyHelper::getCommentFlag() == QLatin1String("1") ? Mode::Public : Mode::Own;
}

std::shared_ptr<const CellLayout> CellLayout::initWithStatusModel(std::shared_ptr<const StatusModel> status, int index,
                                                                  const QString& dateFormatter) {
  return initWithStatusModel(std::move(status), index, dateFormatter, modeFromCommentFlag());
}

std::shared_ptr<const CellLayout> CellLayout::initWithStatusModel(std::shared_ptr<const StatusModel> status, int,
                                                                  const QString&, Mode mode) {
  // A null status gives a null layout, which callers must allow for.
  if (!status) return nullptr;
  std::shared_ptr<CellLayout> layout(new CellLayout());
  layout->statusModel = status;
  const StatusModel& s = *status;
  const bool isPublic = mode == Mode::Public;
  const qreal W = ui::metrics::kScreenWidth;

  // Avatar.
  auto avatar = std::make_shared<ImageItem>(QStringLiteral("avatar"));
  avatar->placeholder = ui::Image::named(QStringLiteral("headpic_round")).pixels();
  avatar->contents = s.avatar;
  avatar->cornerRadius = 20;
  avatar->cornerBackgroundColor = Qt::white;
  avatar->backgroundColor = Qt::white;
  avatar->clipsToBounds = true;
  avatar->contentMode = ImageItem::ContentMode::ScaleAspectFill;
  // In the own form the avatar gets an empty frame, so it is not shown and takes no room.
  avatar->frame = isPublic ? QRectF(10, 20, 50, 50) : QRectF();
  avatar->tag = kAvatarTag;
  avatar->cornerBorderColor = Qt::black;
  avatar->cornerBorderWidth = 0;

  // Name, one link over all of it.
  auto name = textItem(s.name, 15);
  // The public name starts to the right of the 50-point avatar; nameLeft, taken from it, is the
  // left edge of every later part.
  name->setFrame(isPublic ? QRectF(70, 18, W - 80, kNoLimit) : QRectF(20, 0, 0, 0));
  name->addLink(s.name, 0, s.name.size(), linkColor(), highlightColor());
  const qreal nameLeft = name->left();

  // The text; on the public feed 40 points more below the name hold the star rows.
  // Emoji and topics are applied before the frame, so the text is laid out
  // once, as it is shown.
  auto content = textItem(s.content, 16, textColor());
  content->applyEmoji();
  content->applyTopics(linkColor(), highlightColor());
  const QRectF contentFrame = isPublic ? QRectF(nameLeft, name->bottom() + 50, W - 80, kNoLimit)
                                       : QRectF(nameLeft, 20, W - 40, kNoLimit);
  content->setFrame(contentFrame);

  // A very long text is cut and followed by "展开全文". The cut text keeps its
  // place (on the public feed below the star rows).
  qreal textBottom = content->bottom();
  std::shared_ptr<TextItem> fold;
  // The fold test measures the text from 10 points under the name. A cut text keeps its top and
  // gets exactly kFoldLimit of height, with the "open" link 5 points below it.
  if (content->bottom() - (name->bottom() + 10) > kFoldLimit) {
    content->setFrame(QRectF(nameLeft, contentFrame.y(), W - 80, kFoldLimit));
    fold = textItem(QStringLiteral("展开全文"), 15, textColor());
    fold->setFrame(QRectF(nameLeft, content->bottom() + 5, 200, 30));
    fold->addLink(QStringLiteral("open"), 0, 4, linkColor(), highlightColor());
    layout->addItem(fold);
    layout->folded = true;
    // The pictures start under "展开全文" when the text was cut, so they never cover it.
    textBottom = fold->bottom();
  }

  // Pictures.
  std::vector<std::shared_ptr<ImageItem>> pictures;
  QStringList frames;
  if (s.type == QLatin1String("image")) {
    const int n = static_cast<int>(s.imgs.size());
    // Example with a screen width of 380: unit is 90. A single picture is a 153-point square. In a
    // grid, picture 4 (i = 4) falls in column 1, row 1, at nameLeft + 95 and textBottom + 100.
    const qreal unit = (W - 110) / 3;
    for (int i = 0; i < n; ++i) {
      QRectF frame;
      if (n == 1) {
        frame = QRectF(nameLeft, textBottom + 5, 1.7 * unit, 1.7 * unit);
      } else {
        const int column = i % 3;
        const int row = i / 3;
        frame = QRectF(nameLeft + column * (unit + 5), textBottom + 5 + row * (unit + 5), unit, unit);
      }
      frames.append(stringFromRect(frame));
      auto picture = std::make_shared<ImageItem>(QStringLiteral("image"));
      picture->tag = i;
      picture->clipsToBounds = true;
      picture->backgroundColor = pictureBackground();
      picture->contentMode = ImageItem::ContentMode::ScaleAspectFill;
      const QUrl url(s.imgs[i]);
      // A string that is not a URL with a scheme leaves the picture without contents.
      if (url.isValid() && !url.scheme().isEmpty()) picture->contents = url;
      picture->frame = frame;
      pictures.push_back(picture);
    }
  }

  // Date: under the pictures, else under the text and never on "展开全文".
  qreal dateTop;
  if (!pictures.empty())
    dateTop = pictures.back()->bottom() + 10;
  else
    dateTop = (fold ? fold->bottom() : content->bottom()) + 10;
  auto date = textItem(s.date, 13, dateColor());
  date->setFrame(QRectF(nameLeft, dateTop, W - 80, kNoLimit));

  // The 44-point menu square ends 10 points from the right edge, level with the date.
  layout->menuPosition = QRectF(W - 54, dateTop - 14.5, 44, 44);

  layout->addItem(name);
  layout->addItem(content);
  layout->addItem(date);
  layout->addItem(avatar);
  layout->addItems(pictures);

  // The frames are stored in picture order, so entry i matches the picture whose tag is i.
  layout->imagePostionArray = frames;
  layout->cellHeight = layout->suggestedHeight(15);
  return layout;
}

QString CellLayout::stringFromRect(const QRectF& r) {
  // Seventeen significant digits, so rectFromString reads back the same doubles; QRectF(20, 35.5,
  // 90, 90) gives "{{20, 35.5}, {90, 90}}".
  const auto n = [](qreal v) { return QString::number(v, 'g', 17); };
  return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(n(r.x()), n(r.y()), n(r.width()), n(r.height()));
}

QRectF CellLayout::rectFromString(const QString& text) {
  static const QRegularExpression kNumber(QStringLiteral("[-+]?[0-9]*\\.?[0-9]+(?:[eE][-+]?[0-9]+)?"));
  QList<qreal> values;
  // Each number in the text is collected, signed, decimal or with an exponent, whatever the
  // brackets around it.
  for (auto it = kNumber.globalMatch(text); it.hasNext();) values.append(it.next().captured(0).toDouble());
  // A string with three numbers, or with five, gives the zero rectangle.
  if (values.size() != 4) return {};
  return QRectF(values[0], values[1], values[2], values[3]);
}
