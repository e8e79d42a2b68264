/*
 * Trims tabs and Unicode space separators from both ends of a text, and bases the emptiness test
 * on that trim.
 */
#include "util/NSStringQel.h"

namespace {
bool isBlank(QChar c) {
  return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}
}  // namespace

// Two indices close in from each end: for "\t a \n" only the tab and space go, leaving "a \n",
// because the newline is not blank and stops the scan from the right.
QString NSStringQel::trim(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && isBlank(text.at(begin))) ++begin;
  while (end > begin && isBlank(text.at(end - 1))) --end;
  return text.mid(begin, end - begin);
}

bool NSStringQel::isNullOrEmpty(const QString& text) {
  return text.isNull() || trim(text).isEmpty();
}
