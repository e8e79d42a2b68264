#pragma once
// The style table of the app: its colours, its type scale and the metrics of
// the phone screen it is laid out for. Screens, scenes and the platform's own
// controls take their colours and text sizes from here by name; a value that
// only one view of one screen uses may stay with that view.

#include <QColor>
#include <QSize>

namespace ui {

class Colors {
 public:
  // The brand accent, RGB(244,101,33): selected tab titles, navigation bars,
  // main buttons, prices and points.
  static QColor accent() { return QColor(244, 101, 33); }
  // The accent under selected text in text fields and text views.
  static QColor selectionHighlight() {
    QColor c = accent();
    c.setAlpha(70);
    return c;
  }
  // Body text.
  static QColor text() { return QColor(51, 51, 51); }
  // Secondary text: captions, details.
  static QColor secondaryText() { return QColor(107, 112, 118); }
  // The platform's grey (half white) and light grey (two-thirds white).
  static QColor gray() { return QColor(128, 128, 128); }
  static QColor lightGray() { return QColor(170, 170, 170); }
  // Placeholder text of text fields.
  static QColor placeholder() { return QColor(199, 199, 205); }
  // Hairline separators and light borders.
  static QColor separator() { return QColor(200, 199, 204); }
  static QColor border() { return QColor(233, 233, 233); }
  // The hairlines the overlays draw between their parts (alert buttons, the
  // date picker's selection band).
  static QColor hairline() { return QColor(0, 0, 0, 46); }
  // Background of grouped tables and screens behind white cards.
  static QColor groupBackground() { return QColor(239, 239, 244); }
  // Background of the tab bar and of bars that keep the platform's look.
  static QColor barBackground() { return QColor(248, 248, 248); }
};

// The type scale, in points: the sizes of the system font (ui::Font) that
// texts are set in.
namespace type {
// Fine print (the copyright line).
inline constexpr qreal kFine = 11;
// Captions: times, labels over figures, badges.
inline constexpr qreal kCaption = 12;
// Notes and secondary lines: remarks, hints, small buttons.
inline constexpr qreal kFootnote = 13;
// Details and hints under a title.
inline constexpr qreal kSubhead = 14;
// Body: fields, row values, list text.
inline constexpr qreal kBody = 15;
// Row titles and outlined buttons.
inline constexpr qreal kCallout = 16;
// Bar titles, main buttons, alert titles.
inline constexpr qreal kHeadline = 17;
// Figures in lists and forms: prices, beans, points.
inline constexpr qreal kFigure = 18;
// Large texts of a header or a banner.
inline constexpr qreal kTitle = 20;
}  // namespace type

// Fixed metrics of the phone screen that the app is laid out for, in points.
namespace metrics {
inline constexpr int kScreenWidth = 375;
inline constexpr int kScreenHeight = 667;
inline constexpr int kStatusBarHeight = 20;
inline constexpr int kNavigationBarHeight = 44;
inline constexpr int kTopBarsHeight = kStatusBarHeight + kNavigationBarHeight;
inline constexpr int kTabBarHeight = 49;

inline QSize screenSize() { return {kScreenWidth, kScreenHeight}; }
}  // namespace metrics

}  // namespace ui
