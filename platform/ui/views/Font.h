#pragma once
// The system font of the app at a point size (regular, medium, semibold or
// bold); the sizes the app uses are its type scale (ui/views/Style.h). One
// point is one logical pixel of the 375-point screen. Every weight is drawn
// from the family's regular face: medium as regular, semibold and bold as
// that face emboldened, so the app holds one CJK face and one font engine per
// size and drawn weight.

#include <QFont>

namespace ui {

class Font {
 public:
  static QFont system(qreal pointSize);
  static QFont boldSystem(qreal pointSize);
  static QFont mediumSystem(qreal pointSize);
  // The weight the overlays (alerts, progress) set their titles in.
  static QFont semiboldSystem(qreal pointSize);
  // The size in points a font was made with by these helpers.
  static qreal pointSize(const QFont& font);
  // Makes the system family the application's default font (keeping its
  // size), so that views drawing with their widget font use the same faces as
  // the views given a font by these helpers, instead of opening the desktop's
  // default family and its own fallbacks for Chinese text. Call after the
  // QApplication is made.
  static void installAsApplicationDefault();
};

}  // namespace ui
