#pragma once
// The 60-second countdown of the SMS code button. It lives on its own (a
// child of the application object, released when it runs out), so leaving
// the registration screen neither stops it nor keeps the screen alive; it
// changes the button only while the button still exists.
//
// Timing: the first tick at once, then one a second on base::Clock. Each tick
// hands the value to show to the main thread with the button as the guard.

#include <QObject>
#include <QPointer>

namespace base {
class Timer;
}
namespace ui {
class Button;
}

class SmsCountdown : public QObject {
  Q_OBJECT
 public:
  static constexpr int kSeconds = 60;

  // Starts a countdown on `button`; returns it (owned by itself).
  static SmsCountdown* start(ui::Button* button);

  int remaining() const { return count_; }

  // The titles the button shows.
  static QString waitingTitle(int seconds);
  static QString againTitle();

 private:
  explicit SmsCountdown(ui::Button* button);
  void tick();
  static void showWaiting(ui::Button* button, int seconds);
  static void showAgain(ui::Button* button);

  QPointer<ui::Button> button_;
  base::Timer* timer_;
  int count_ = kSeconds;
};
