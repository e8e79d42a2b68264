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
// The families the app draws with: Noto Sans CJK carries both the Latin and
// the Chinese glyphs, so mixed text keeps one look; DejaVu is the fallback
// when it is missing.
const QStringList& families() {
  static const QStringList list{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("DejaVu Sans")};
  return list;
}

// The style of the one face every weight is drawn from: the upright face of
// the first installed family nearest to regular. Empty when none is found.
const QString& drawingStyle() {
  static const QString style = [] {
    QString best;
    int bestDistance = std::numeric_limits<int>::max();
    for (const QString& family : families()) {
      if (!QFontDatabase::hasFamily(family)) continue;
      for (const QString& candidate : QFontDatabase::styles(family)) {
        if (QFontDatabase::italic(family, candidate)) continue;
        const int distance = std::abs(QFontDatabase::weight(family, candidate) - QFont::Normal);
        if (distance < bestDistance) {
          best = candidate;
          bestDistance = distance;
        }
      }
      break;
    }
    return best;
  }();
  return style;
}

// The app's family, face, hinting and rendering on top of `font`'s size and
// weight.
void applyFamily(QFont& font) {
  font.setFamilies(families());
  // Every weight is drawn from the regular face: bold text is that face
  // emboldened, as on phones that ship one CJK weight. A CJK face costs about
  // a megabyte of memory and its loading time before the first frame, and a
  // second one (the bold face) would double both.
  if (!drawingStyle().isEmpty()) font.setStyleName(drawingStyle());
  font.setHintingPreference(QFont::PreferNoHinting);
  // Chinese, Latin and digits need no OpenType shaping to be drawn right;
  // without it no font size carries its own copy of the font's large
  // substitution tables, and text is laid out faster.
  font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferNoShaping));
}

// The weight `weight` is drawn at from the one face: regular up to medium,
// bold (emboldened) from semibold on. Fonts that draw alike are then one font
// and one font engine instead of one each.
int drawnWeight(int weight) { return weight >= QFont::DemiBold ? QFont::Bold : QFont::Normal; }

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
