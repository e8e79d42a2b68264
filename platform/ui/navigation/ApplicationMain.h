#pragma once
// The application loop: builds the window from the main storyboard's initial
// scene, tells the delegate the app has launched, shows the window and runs
// the event loop until the window closes. The requests made meanwhile, and
// their answers, wait until the window's first frame is painted
// (base/FirstFrameGate.h).

#include <QObject>

namespace ui {

class Window;

class ApplicationDelegate : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // The window the main storyboard made; owned by the delegate.
  Window* window = nullptr;

  virtual bool didFinishLaunching() { return true; }
  virtual void willResignActive() {}
  virtual void didEnterBackground() {}
  virtual void willEnterForeground() {}
  virtual void didBecomeActive() {}
  virtual void willTerminate() {}
};

// Runs the app; `mainStoryboard` names the storyboard whose initial scene is
// the window's root. `beforeShow` (optional) is given the window after the
// delegate's launch and before the window is first shown. Returns the exit code.
int applicationMain(int argc, char** argv, ApplicationDelegate* (*makeDelegate)(), const char* mainStoryboard,
                    void (*beforeShow)(Window* window) = nullptr);

// Loads Qt's own Chinese texts (file dialogs, text field menus, message
// boxes) from the copy compiled into the app, else the system's Qt
// translations; the app calls it at start.
// Returns whether they are in place.
bool installQtTranslations();

// The window with its root from the main storyboard, not yet shown.
Window* makeMainWindow(const char* mainStoryboard);

}  // namespace ui
