#include "app/AppDelegate.h"
#include "app/FeedTour.h"
#include "app/MemoryTour.h"
#include "base/Memory.h"
#include "net/ServerConfig.h"
#include "storyboards/Storyboards.h"
#include "ui/navigation/ApplicationMain.h"

#include <QtGlobal>

int main(int argc, char** argv) {
  // Freed pictures and drawn cards go back to the system (base/Memory.h).
  base::limitRetainedMemory();
  storyboards::registerAll();
  // The start-up and memory benchmarks run the app against a server of their
  // own; only in their modes does the app take its base URL from them.
  const bool benchmarkRun =
      qEnvironmentVariableIsSet("ORVANE_EXIT_AFTER_FIRST_FRAME") || qEnvironmentVariableIsSet("ORVANE_MEMORY_TOUR");
  const QString benchServer = qEnvironmentVariable("ORVANE_BENCH_SERVER_URL");
  if (benchmarkRun && benchServer.endsWith(QLatin1Char('/'))) ServerConfig::setBaseUrl(benchServer);
  // The memory benchmark walks the app through its screens (app/MemoryTour.h).
  void (*beforeShow)(ui::Window*) = qEnvironmentVariableIsSet("ORVANE_MEMORY_TOUR") ? &MemoryTour::start : nullptr;
  // The feed memory benchmark scrolls the public feed to its end (app/FeedTour.h).
  if (qEnvironmentVariableIsSet("ORVANE_FEED_TOUR")) beforeShow = &FeedTour::start;
  return ui::applicationMain(argc, argv, [] () -> ui::ApplicationDelegate* { return new AppDelegate; },
                             storyboards::kMain, beforeShow);
}
