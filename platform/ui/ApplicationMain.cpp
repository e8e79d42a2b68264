/*
 * Starts the application: creates the QApplication, makes the delegate and a window whose root
 * controller is the main storyboard's initial controller, then runs the event loop while
 * forwarding application state changes to the delegate.
 */
#include "ui/ApplicationMain.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>

#include <memory>

#include "ui/Storyboard.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace ui {

Window* makeMainWindow(const char* mainStoryboard) {
  auto* window = new Window;
  // An unknown storyboard leaves the window without a root controller.
  if (Storyboard* board = Storyboard::named(QString::fromUtf8(mainStoryboard)))
    window->setRootViewController(board->instantiateInitial());
  return window;
}

int applicationMain(int argc, char** argv, ApplicationDelegate* (*makeDelegate)(), const char* mainStoryboard) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("orvane"));
  QApplication::setOrganizationName(QStringLiteral("orvane"));
  QApplication::setApplicationVersion(QStringLiteral(ORVANE_VERSION));

  std::unique_ptr<ApplicationDelegate> delegate(makeDelegate());
  std::unique_ptr<Window> window(makeMainWindow(mainStoryboard));
  // Set before didFinishLaunching so the delegate can use the window there.
  delegate->window = window.get();
  delegate->didFinishLaunching();
  window->makeKeyAndVisible();
  QObject::connect(&app, &QGuiApplication::applicationStateChanged, delegate.get(), [d = delegate.get()](Qt::ApplicationState s) {
    // Every state other than active goes to willResignActive.
    if (s == Qt::ApplicationActive) d->didBecomeActive();
    else d->willResignActive();
  });
  const int code = app.exec();
  // The delegate hears willTerminate while the window still exists; the window is then destroyed
  // before the delegate.
  delegate->willTerminate();
  window.reset();
  return code;
}

}  // namespace ui
