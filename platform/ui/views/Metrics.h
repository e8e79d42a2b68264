#pragma once
// Fixed metrics of the phone screen that the app is laid out for, in points.

#include <QSize>

namespace ui::metrics {

inline constexpr int kScreenWidth = 375;
inline constexpr int kScreenHeight = 667;
inline constexpr int kStatusBarHeight = 20;
inline constexpr int kNavigationBarHeight = 44;
inline constexpr int kTopBarsHeight = kStatusBarHeight + kNavigationBarHeight;
inline constexpr int kTabBarHeight = 49;

inline QSize screenSize() { return {kScreenWidth, kScreenHeight}; }

}  // namespace ui::metrics
