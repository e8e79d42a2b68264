#pragma once
// Work to do at the very start of a view's destruction, while it is still a
// whole View: before QWidget tears down its children and sends the events of
// that teardown. The place to detach event filters and callbacks that would
// otherwise reach into a view that is half gone. Main thread only.

#include <functional>

class QObject;

namespace ui {

class View;

// Runs `action` first thing in `view`'s destructor; nothing if `context` is
// destroyed before. Actions run in the order they were added.
void onViewTeardown(View* view, QObject* context, std::function<void()> action);

// Called by ~View.
void runViewTeardown(View* view);

}  // namespace ui
