#pragma once
// One entry of a rating feed as a card shows it: filled field by field by the
// feed screens from a rating record, then laid out by CellLayout. Shared
// read-only (std::shared_ptr<const StatusModel>) once the layout is built.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

class StatusModel {
 public:
  QString type;          // "image": laid out with its pictures
  QUrl avatar;           // the author's avatar (public feed)
  QString content;       // the rating text
  QString detail;        // shown by no card
  QString date;          // shown exactly as held
  QStringList imgs;      // full picture URLs, in display order
  QString name;          // the author's display name (public feed)
  qint64 statusID = 0;
  QVariantList commentList;
  QStringList likeList;
  bool isLike = false;
  float global_service = 0;
  float oils_service = 0;
  float send_service = 0;
};
