#pragma once
// The system font of the app at a point size (regular, medium or bold). One
// point is one logical pixel of the 375-point screen.

#include <QFont>

namespace ui {

class Font {
 public:
  static QFont system(qreal pointSize);
  static QFont boldSystem(qreal pointSize);
  static QFont mediumSystem(qreal pointSize);
  // The size in points a font was made with by these helpers.
  static qreal pointSize(const QFont& font);
};

}  // namespace ui
