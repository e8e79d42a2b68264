#pragma once
// The colours that repeat across screens and controls: the accent, text
// greys, placeholders and separators. Values in one place instead of literals.

#include <QColor>

namespace ui {

class Colors {
 public:
  // The brand accent, RGB(244,101,33).
  static QColor accent() { return QColor(244, 101, 33); }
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
  // Background of grouped tables and screens behind white cards.
  static QColor groupBackground() { return QColor(239, 239, 244); }
};

}  // namespace ui
