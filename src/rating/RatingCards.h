#pragma once
// What both rating screens do with their cards: the picture URLs of a rating
// record, the date formatter they share, and opening the image browser on a
// card's photos.

#include <QString>
#include <QStringList>

#include <memory>

class CellLayout;
class CommentsModel;
class TableViewCell;

namespace ui {
class ViewController;
}

class RatingCards {
 public:
  RatingCards() = delete;

  // The server's image URL followed by each of pic_name1..3 that is not blank.
  static QStringList imageUrls(const CommentsModel& record);
  // "MM月dd日 hh:mm": one for the whole process, made once (safe from any thread).
  static const QString& dateFormatter();
  // Opens the full-screen browser over `screen` with one item per photo of
  // the card, showing photo `index` first.
  static void showPhotos(ui::ViewController* screen, TableViewCell* cell, const CellLayout& layout, int index);
};
