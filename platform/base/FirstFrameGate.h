#pragma once
// Work that can wait until the app's first frame is on screen: sending the
// requests a launch makes (and loading the HTTP engine), their replies, and
// everything they draw (labels, pictures, toasts). The application loop closes the gate before it builds and shows
// its window and opens it once the window's first frame has been painted, so
// that the first frame costs no more than what it shows.
//
// The gate is open unless closed: code that runs outside a launch (tests,
// tools) runs its work at once. Main thread only.

#include <QObject>

#include <functional>

namespace base {

class FirstFrameGate {
 public:
  FirstFrameGate() = delete;

  // Holds work from now on, until open().
  static void close();
  // Runs the held work now, in the order it came, and lets new work run at
  // once from then on. Work held by a context destroyed meanwhile is dropped.
  static void open();
  static bool isClosed();
  // Work waiting for open() (for tests).
  static int held();

  // Runs `work` at once while the gate is open, else when it opens, unless
  // `context` (optional) is destroyed first.
  static void run(QObject* context, std::function<void()> work);
};

}  // namespace base
