#pragma once
// The app's screens in a benchmark, outside what it times: a navigation
// controller shown with its root screen appeared, the event loop run until a
// condition holds, and whether a screen still shows its loading overlay.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSize>
#include <QThread>
#include <QWidget>

#include <functional>

#include "ui/navigation/NavigationController.h"
#include "ui/overlays/ProgressHud.h"

namespace benchsupport {

// Shows `nav` at `size` points, its root screen appeared (no animation).
inline void showAppeared(ui::NavigationController& nav, QSize size) {
  nav.view()->resize(size);
  nav.view()->show();
  nav.beginAppearanceTransition(true, false);
  nav.endAppearanceTransition(false);
}

// Runs the event loop until `done()` holds; false when it did not within 30 s.
inline bool waitFor(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > 30000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

// Whether `view` shows the spinning overlay of a request in progress.
inline bool loading(QWidget* view) {
  for (ui::ProgressHud* hud : ui::ProgressHud::allHUDsForView(view))
    if (hud->mode() == ui::ProgressHud::Mode::Indeterminate && hud->isShowing()) return true;
  return false;
}

}  // namespace benchsupport
