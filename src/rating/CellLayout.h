#pragma once
// The layout of one rating card, built once from a StatusModel on the main
// thread and never changed afterwards (shared as std::shared_ptr<const
// CellLayout>): avatar, name, the rating text with emoji and topics (cut with
// "展开全文" when very long), the picture grid and the date, with the row
// height and the picture frames the cell and the screen need.
//
// Two forms: Public (the public feed: avatar, name and a band under the name
// for the cell's star rows) and Own (the customer's own rating: neither).
// The screens fix the form when they are made; the builder without a form
// reads MyHelper's comment flag ("1": Public).

#include <QRectF>
#include <QStringList>

#include <memory>

#include "rating/StatusModel.h"
#include "textlayout/Layout.h"
#include "ui/views/Style.h"

class CellLayout : public textlayout::Layout {
 public:
  enum class Mode { Public, Own };

  // Builds the card of `status` (its row `index` in the feed) in `mode`. The
  // date formatter is the feed's and is not used: the date shows as held.
  static std::shared_ptr<const CellLayout> initWithStatusModel(std::shared_ptr<const StatusModel> status, int index,
                                                               const QString& dateFormatter, Mode mode);
  // The same in the form the comment flag selects now.
  static std::shared_ptr<const CellLayout> initWithStatusModel(std::shared_ptr<const StatusModel> status, int index,
                                                               const QString& dateFormatter);
  static Mode modeFromCommentFlag();

  std::shared_ptr<const StatusModel> statusModel;
  qreal cellHeight = 0;
  QRectF lineRect;
  QRectF menuPosition;
  QRectF commentBgPosition;
  // Frames of the pictures, in picture order, in the string form of rectangles.
  QStringList imagePostionArray;
  QRectF websiteRect;
  // Whether the text was cut and "展开全文" added.
  bool folded = false;

  // The string form of a rectangle, "{{x, y}, {w, h}}", and back (a string
  // that is none gives the zero rectangle).
  static QString stringFromRect(const QRectF& rect);
  static QRectF rectFromString(const QString& text);

  // Colours and sizes of the card.
  static QColor linkColor() { return QColor(113, 129, 161); }
  static QColor highlightColor() { return QColor(0, 0, 0, 38); }
  static QColor textColor() { return QColor(40, 40, 40); }
  static QColor pictureBackground() { return QColor(210, 210, 210); }
  static QColor dateColor() { return ui::Colors::gray(); }
  static constexpr qreal kFoldLimit = 1000;
  static constexpr int kAvatarTag = 9;

 private:
  CellLayout() = default;
};
