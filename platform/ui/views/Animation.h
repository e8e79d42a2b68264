#pragma once
// View animations. ui::animate() runs the `animations` block at once, then
// shows the frame and alpha changes it made to views moving from their old to
// their new values over `duration` seconds (ease in, ease out) after `delay`,
// on the current clock; `completion(true)` runs after delay + duration.
//
// While an animation plays, a view's frame() and alpha() read the values shown
// at that moment (the new values are set for good when it completes). Setting a
// view's frame or alpha from elsewhere during the animation stops animating that
// view, keeping what was set.
//
// Global speed: durations and delays are divided by speed(). Speed 0 means
// instant: nothing is animated and durations count as 0, but delays still wait
// on the clock; with no delay the completion runs synchronously, before
// animate() returns.
//
// A completion given a context is dropped when the context is destroyed first.
// Main thread only.

#include <QObject>

#include <functional>

namespace ui {

class Animation {
 public:
  static void setSpeed(double speed);
  static double speed();
};

void animate(double duration, double delay, std::function<void()> animations,
             std::function<void(bool finished)> completion = {}, QObject* context = nullptr);
void animate(double duration, std::function<void()> animations,
             std::function<void(bool finished)> completion = {}, QObject* context = nullptr);

}  // namespace ui
