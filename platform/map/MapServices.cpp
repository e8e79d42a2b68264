/*
 * Holds the one process-wide Services instance, made on first use, and keeps a non-empty search
 * base URL ending in "/".
 */
#include "map/MapServices.h"

namespace map {

Services& Services::shared() {
  static Services services;
  return services;
}

void Services::setSearchBaseUrl(const QString& url) {
  searchBaseUrl_ = url;
  if (!searchBaseUrl_.isEmpty() && !searchBaseUrl_.endsWith(QLatin1Char('/'))) searchBaseUrl_ += QLatin1Char('/');
}

}  // namespace map
