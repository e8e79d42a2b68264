#include "ui/views/Font.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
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

// The weights the app's family has faces for, lightest first: the first of
// its families that is installed. Empty when none is.
const QList<int>& faceWeights() {
  static const QList<int> weights = [] {
    QList<int> found;
    QFont probe;
    applyFamily(probe);
    for (const QString& family : probe.families()) {
      if (!QFontDatabase::hasFamily(family)) continue;
      for (const QString& style : QFontDatabase::styles(family)) {
        if (QFontDatabase::italic(family, style)) continue;
        const int weight = QFontDatabase::weight(family, style);
        if (weight > 0 && !found.contains(weight)) found.append(weight);
      }
      break;
    }
    std::sort(found.begin(), found.end());
    return found;
  }();
  return weights;
}

// The weight of the face that draws `weight`: the nearest one the family has
// (a weight it has no face for is drawn with a neighbouring face anyway, so
// asking for that face's weight looks the same). Fonts that draw alike then
// share one font engine and its caches instead of one each. A weight halfway
// between two faces, or a family with no faces found, stays as asked.
int drawnWeight(int weight) {
  const QList<int>& weights = faceWeights();
  if (weights.isEmpty() || weights.contains(weight)) return weight;
  int best = weight;
  int bestDistance = std::numeric_limits<int>::max();
  bool tie = false;
  for (const int w : weights) {
    const int distance = std::abs(w - weight);
    if (distance < bestDistance) {
      best = w;
      bestDistance = distance;
      tie = false;
    } else if (distance == bestDistance) {
      tie = true;
    }
  }
  return tie ? weight : best;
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
  if (it == fonts.cend()) {
    const int drawn = drawnWeight(weight);
    const std::pair<int, int> drawnKey(pixelSize, drawn);
    auto shared = fonts.constFind(drawnKey);
    if (shared == fonts.cend()) shared = fonts.insert(drawnKey, resolve(pixelSize, QFont::Weight(drawn)));
    it = fonts.insert(key, shared.value());
  }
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
