/*
 * At launch, hands the compiled-in map key, search base URL and tile URL template to the shared
 * map services.
 */
#include "app/AppDelegate.h"

#include "app/AppConfig.h"
#include "map/MapServices.h"

bool AppDelegate::didFinishLaunching() {
  map::Services::shared().setApiKey(AppConfig::mapApiKey());
  map::Services::shared().setSearchBaseUrl(AppConfig::mapServiceUrl());
  map::Services::shared().setTileUrlTemplate(AppConfig::mapTileUrlTemplate());
  return true;
}
