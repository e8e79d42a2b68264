#pragma once
// Compiled-in configuration of the application.

#include <QString>

namespace AppConfig {

inline QString mapApiKey() { return QStringLiteral(ORVANE_MAP_KEY); }
// The map web service (search, tips, reverse geocoding) and the map tiles.
inline QString mapServiceUrl() { return QStringLiteral(ORVANE_MAP_SERVICE_URL); }
inline QString mapTileUrlTemplate() { return QStringLiteral(ORVANE_MAP_TILE_URL); }
inline QString serviceTelephone() { return QStringLiteral(ORVANE_SERVICE_PHONE); }

}  // namespace AppConfig
