#include "ui/views/Font.h"

#include <QStringList>

#include <cmath>

namespace ui {

namespace {
QFont make(qreal size, QFont::Weight weight) {
  QFont font;
  // Noto Sans CJK carries both the Latin and the Chinese glyphs, so mixed text
  // keeps one look; DejaVu is the fallback when it is missing.
  font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("DejaVu Sans")});
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
  font.setWeight(weight);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}
}  // namespace

QFont Font::system(qreal pointSize) { return make(pointSize, QFont::Normal); }
QFont Font::boldSystem(qreal pointSize) { return make(pointSize, QFont::Bold); }
QFont Font::mediumSystem(qreal pointSize) { return make(pointSize, QFont::Medium); }

qreal Font::pointSize(const QFont& font) {
  return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
}

}  // namespace ui
