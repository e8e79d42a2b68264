#include "ui/views/Font.h"

#include <QApplication>
#include <QHash>
#include <QMutex>
#include <QStringList>

#include <cmath>
#include <utility>

namespace ui {

namespace {
// The app's family, hinting and rendering on top of `font`'s size and weight.
void applyFamily(QFont& font) {
  // Noto Sans CJK carries both the Latin and the Chinese glyphs, so mixed text
  // keeps one look; DejaVu is the fallback when it is missing.
  font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("DejaVu Sans")});
  font.setHintingPreference(QFont::PreferNoHinting);
  // Chinese, Latin and digits need no OpenType shaping to be drawn right;
  // without it no font size carries its own copy of the font's large
  // substitution tables, and text is laid out faster.
  font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferNoShaping));
}

QFont resolve(int pixelSize, QFont::Weight weight) {
  QFont font;
  applyFamily(font);
  font.setPixelSize(pixelSize);
  font.setWeight(weight);
  return font;
}

// One font per size and weight, made once and shared by every view that
// uses it (a copy of a QFont shares its resolved data), so that its family
// is matched and its glyphs are loaded once, not per label.
QFont make(qreal size, QFont::Weight weight) {
  static QMutex mutex;
  static QHash<std::pair<int, int>, QFont> fonts;
  const int pixelSize = std::max(1, static_cast<int>(std::lround(size)));
  const std::pair<int, int> key(pixelSize, weight);
  QMutexLocker locker(&mutex);
  auto it = fonts.constFind(key);
  if (it == fonts.cend()) it = fonts.insert(key, resolve(pixelSize, weight));
  return it.value();
}
}  // namespace

QFont Font::system(qreal pointSize) { return make(pointSize, QFont::Normal); }
QFont Font::boldSystem(qreal pointSize) { return make(pointSize, QFont::Bold); }
QFont Font::mediumSystem(qreal pointSize) { return make(pointSize, QFont::Medium); }
QFont Font::semiboldSystem(qreal pointSize) { return make(pointSize, QFont::DemiBold); }

void Font::installAsApplicationDefault() {
  QFont font = QApplication::font();
  applyFamily(font);
  QApplication::setFont(font);
}

qreal Font::pointSize(const QFont& font) {
  return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
}

}  // namespace ui
