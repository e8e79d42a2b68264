#include "app/AppDelegate.h"

#include "app/AppConfig.h"
#include "map/MapServices.h"

bool AppDelegate::didFinishLaunching() {
  map::Services::shared().setApiKey(AppConfig::mapApiKey());
  return true;
}
