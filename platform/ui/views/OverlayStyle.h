#pragma once
// Fonts, colours and timings shared by the overlay controls (progress overlay,
// alerts, date picker): one place for the iOS-like look they draw themselves.

#include <QColor>
#include <QFont>
#include <QStringList>

namespace ui::overlaystyle {

inline QFont systemFont(qreal pointSize, bool bold = false) {
  QFont font;
  font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("DejaVu Sans")});
  font.setPixelSize(qRound(pointSize));
  font.setWeight(bold ? QFont::DemiBold : QFont::Normal);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

inline QColor accentColor() { return QColor(244, 101, 33); }
inline QColor hairlineColor() { return QColor(0, 0, 0, 46); }

// Fades of overlays and alerts, in seconds, and the step of their animation.
inline constexpr double kFadeDuration = 0.2;
inline constexpr double kFadeStep = 1.0 / 60.0;

}  // namespace ui::overlaystyle
