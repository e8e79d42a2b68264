/*
 * Simulates finger and keyboard input on widgets by sending synthetic Qt events directly to a
 * chosen widget, and captures widget renderings and on-screen checks for tests. A touch is a
 * sequence: touchDown picks the deepest widget under the point and stores it in g_touchTarget,
 * touchMove and touchUp deliver to that same widget, and tap wraps down and up. Key input follows
 * the focus proxy chain to the widget that really edits. grabImage and saveScreenshot render a
 * widget into an image at a given pixel scale.
 */
#include "UiTestHelpers.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace ui::test {

namespace {

// Target of the touch in progress, shared by touchDown, touchMove and touchUp; being a QPointer,
// it becomes null if that widget is destroyed mid-touch, and then move and up do nothing.
QPointer<QWidget> g_touchTarget;

// childAt considers only visible children; with none under the point, the root itself takes the
// event.
QWidget* deepestAt(QWidget* root, QPointF point) {
  QWidget* child = root->childAt(point.toPoint());
  return child ? child : root;
}

void sendMouse(QWidget* target, QEvent::Type type, QPointF global, Qt::MouseButton button, Qt::MouseButtons buttons) {
  // The event carries coordinates local to the target, derived from the global point, so a target
  // nested deep in root still gets correct positions.
  const QPointF local = target->mapFromGlobal(global);
  QMouseEvent event(type, local, local, global, button, buttons, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

}  // namespace

QWidget* touchDown(QWidget* root, QPointF point) {
  g_touchTarget = deepestAt(root, point);
  sendMouse(g_touchTarget, QEvent::MouseButtonPress, root->mapToGlobal(point), Qt::LeftButton, Qt::LeftButton);
  return g_touchTarget;
}

void touchMove(QWidget* root, QPointF point) {
  if (!g_touchTarget) return;
  sendMouse(g_touchTarget, QEvent::MouseMove, root->mapToGlobal(point), Qt::NoButton, Qt::LeftButton);
}

void touchUp(QWidget* root, QPointF point) {
  if (!g_touchTarget) return;
  QWidget* target = g_touchTarget;
  // Cleared before the release is sent, so a new touchDown started by a release handler keeps its
  // own target.
  g_touchTarget = nullptr;
  sendMouse(target, QEvent::MouseButtonRelease, root->mapToGlobal(point), Qt::LeftButton, Qt::NoButton);
}

QWidget* tap(QWidget* root, QPointF point) {
  // Negative coordinates mean no point was given: a 100x40 root is tapped at (50, 20).
  if (point.x() < 0 || point.y() < 0) point = QRectF(root->rect()).center();
  QWidget* target = touchDown(root, point);
  // Guards against the tapped widget being deleted by its release handler; the result is then
  // null.
  QPointer<QWidget> guard(target);
  touchUp(root, point);
  return guard;
}

namespace {
// Follows the focus proxy chain to its end, the widget that actually handles keys.
QWidget* keyTarget(QWidget* widget) {
  QWidget* target = widget;
  while (target->focusProxy()) target = target->focusProxy();
  return target;
}

void sendKey(QWidget* target, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &release);
}
}  // namespace

void typeText(QWidget* widget, const QString& text) {
  QWidget* target = keyTarget(widget);
  for (const QChar c : text) {
    int key = Qt::Key_unknown;
    // ASCII letters and digits use the key code of their upper case, so both 'a' and 'A' send key
    // 0x41; other characters send Key_unknown and rely on the text alone.
    if (c.isLetterOrNumber() && c.unicode() < 128) key = c.toUpper().unicode();
    else if (c == QLatin1Char(' ')) key = Qt::Key_Space;
    sendKey(target, key, QString(c));
  }
}

void pressKey(QWidget* widget, int key) {
  QString text;
  // Return and Enter carry "\r" as text; every other key is sent with empty text.
  if (key == Qt::Key_Return || key == Qt::Key_Enter) text = QStringLiteral("\r");
  sendKey(keyTarget(widget), key, text);
}

QImage grabImage(QWidget* widget, qreal scale) {
  // Pixel size is the widget size times scale with the device pixel ratio set to match, so a
  // 200x100 widget at 2.0 gives a 400x200 image painted in points.
  QImage image((QSizeF(widget->size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::transparent);
  widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

QString saveScreenshot(QWidget* widget, const QString& name) {
  const qreal scale = 2.0;
  QImage image((QSizeF(widget->size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::white);
  widget->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  QDir().mkpath(QStringLiteral(ORVANE_SCREENSHOT_DIR));
  const QString path = QStringLiteral(ORVANE_SCREENSHOT_DIR) + QLatin1Char('/') + name + QStringLiteral(".png");
  image.save(path);
  return path;
}

::testing::AssertionResult shownInside(const QWidget* widget, const QWidget* window) {
  if (!widget) return ::testing::AssertionFailure() << "no widget";
  const std::string name = std::string(widget->metaObject()->className()) +
                           (widget->objectName().isEmpty() ? "" : " " + widget->objectName().toStdString());
  if (!window || !window->isAncestorOf(widget)) return ::testing::AssertionFailure() << name << " is not in the window";
  if (!widget->isVisible()) return ::testing::AssertionFailure() << name << " is hidden";
  // The widget's rectangle in window coordinates, checked against the window's own rectangle
  // below.
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  if (area.isEmpty()) return ::testing::AssertionFailure() << name << " has no size";
  if (!window->rect().contains(area))
    return ::testing::AssertionFailure() << name << " at (" << area.x() << ", " << area.y() << ") " << area.width()
                                         << "x" << area.height() << " reaches out of the window " << window->width()
                                         << "x" << window->height();
  return ::testing::AssertionSuccess();
}

}  // namespace ui::test
