#include "app/AppDelegate.h"

#include "app/AppConfig.h"
#include "app/MemoryTour.h"
#include "map/MapServices.h"

bool AppDelegate::didFinishLaunching() {
  map::Services::shared().setApiKey(AppConfig::mapApiKey());
  MemoryTour::startIfAsked(window);
  return true;
}
