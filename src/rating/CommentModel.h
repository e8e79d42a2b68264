#pragma once
// A reply to a rating card. No screen fills one and no card shows one.

#include <QString>

class CommentModel {
 public:
  QString from;
  QString to;
  QString content;
  qint64 index = 0;  // the card's row
};
