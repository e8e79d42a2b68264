#pragma once
// The phone screen: a 375 x 667 point window that shows its root view
// controller, the screens presented modally over it, the 20-point status bar,
// and on top of everything the overlay layer (alerts).

#include <QPointer>
#include <QWidget>

#include <functional>

#include "ui/views/View.h"

namespace ui {

class ViewController;
class StatusBar;

enum class StatusBarStyle { Default, LightContent };

class Window : public View {
  Q_OBJECT
 public:
  explicit Window(QWidget* parent = nullptr);
  ~Window() override;

  // The window the app shows (the last one made key); null before that.
  static Window* keyWindow();
  void makeKeyAndVisible();

  // Takes ownership of `controller` and shows its view full screen.
  void setRootViewController(ViewController* controller);
  ViewController* rootViewController() const;

  // Where full-screen modal screens are placed, above the root's view.
  View* modalLayer() const { return modalLayer_; }
  // Above the status bar and every screen: alerts and other window-wide overlays.
  View* overlayLayer() const { return overlayLayer_; }

  void setStatusBarStyle(StatusBarStyle style);
  StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
  // The time the status bar shows ("HH:mm").
  QString statusBarTime() const;

  // What the window shows now, at `scale` pixels per point.
  QImage snapshot(qreal scale = 2.0);

  // Screens moving: while at least one transition runs, the window takes no
  // taps, clicks, wheel turns or keys (they are dropped, not queued), so a
  // double-click cannot land on a screen that is coming in or going away.
  void beginTransition();
  void endTransition();
  bool isInTransition() const { return transitions_ > 0; }

  // What floats above the screens (the alerts of the overlay layer) answers
  // Escape first: `taker` is asked for each Escape pressed in a window and
  // returns whether it took the key. One taker for all windows, set by that
  // layer when it first shows something; main thread only.
  static void setEscapeTaker(std::function<bool(Window*)> taker);

 protected:
  void layoutSubviews() override;
  // Escape goes to the escape taker (the top alert presses its cancel button), else closes the modal
  // screen on top when its screen shows a close button (a left bar button on
  // the root of the presented stack).
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPointer<ViewController> root_;
  View* rootLayer_ = nullptr;
  View* modalLayer_ = nullptr;
  StatusBar* statusBar_ = nullptr;
  View* overlayLayer_ = nullptr;
  StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
  int transitions_ = 0;
  QObject* inputGate_ = nullptr;
};

}  // namespace ui
