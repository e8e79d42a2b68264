#pragma once
// Position of a row (table) or item (collection) inside a list: section and row.

#include <QHashFunctions>

#include <compare>

namespace ui {

struct IndexPath {
  int section = 0;
  int row = 0;

  // Collections name the second index "item".
  int item() const { return row; }
  static IndexPath forItem(int item, int section) { return {section, item}; }

  auto operator<=>(const IndexPath&) const = default;
};

inline size_t qHash(const IndexPath& ip, size_t seed = 0) {
  return ::qHash((static_cast<quint64>(static_cast<quint32>(ip.section)) << 32) | static_cast<quint32>(ip.row), seed);
}

}  // namespace ui
