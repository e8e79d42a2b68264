#pragma once
// Timings shared by the overlay controls (progress overlay, alerts) and the
// fades they run; their fonts and colours come from the style table
// (ui/views/Style.h).

namespace ui::overlaystyle {

// Fades of overlays and alerts, in seconds, and the step of their animation.
inline constexpr double kFadeDuration = 0.2;
inline constexpr double kFadeStep = 1.0 / 60.0;

}  // namespace ui::overlaystyle
