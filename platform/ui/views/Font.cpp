#include "ui/views/Font.h"

#include <QHash>
#include <QMutex>
#include <QStringList>

#include <cmath>
#include <utility>

namespace ui {

namespace {
QFont resolve(int pixelSize, QFont::Weight weight) {
  QFont font;
  // Noto Sans CJK carries both the Latin and the Chinese glyphs, so mixed text
  // keeps one look; DejaVu is the fallback when it is missing.
  font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("DejaVu Sans")});
  font.setPixelSize(pixelSize);
  font.setWeight(weight);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferAntialias);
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

qreal Font::pointSize(const QFont& font) {
  return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
}

}  // namespace ui
