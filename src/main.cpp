#include "app/AppDelegate.h"
#include "app/FeedTour.h"
#include "app/MemoryTour.h"
#include "base/Memory.h"
#include "storyboards/Storyboards.h"
#include "ui/navigation/ApplicationMain.h"

#include <QtGlobal>

int main(int argc, char** argv) {
  // Freed pictures and drawn cards go back to the system (base/Memory.h).
  base::limitRetainedMemory();
  storyboards::registerAll();
  // The memory benchmark walks the app through its screens (app/MemoryTour.h).
  void (*beforeShow)(ui::Window*) = qEnvironmentVariableIsSet("ORVANE_MEMORY_TOUR") ? &MemoryTour::start : nullptr;
  // The feed memory benchmark scrolls the public feed to its end (app/FeedTour.h).
  if (qEnvironmentVariableIsSet("ORVANE_FEED_TOUR")) beforeShow = &FeedTour::start;
  return ui::applicationMain(argc, argv, [] () -> ui::ApplicationDelegate* { return new AppDelegate; },
                             storyboards::kMain, beforeShow);
}
