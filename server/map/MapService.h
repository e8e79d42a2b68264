#pragma once
// The map web service of the stand-in server, next to /orvn/: keyword place
// search (/v3/place/text), input tips (/v3/assistant/inputtips) and reverse
// geocoding (/v3/geocode/regeo) in the request and reply shapes of the AMap
// web-service API, answered from the demo district, and its raster tiles at
// /tiles/{z}/{x}/{y}.png. Every search operation checks the key. A tile asked
// for while the renderer is busy (TileRenderer.h) is answered 503 with
// Retry-After and no-store, so that a client keeps no failure.
#include <QJsonObject>

#include <memory>
#include <string>

namespace httplib {
class Server;
struct Request;
}

namespace server::mapdata {

class TileRenderer;

class MapService {
 public:
  explicit MapService(std::string key);
  ~MapService();

  // Registers the four routes on `http`; they keep the service alive. The
  // service is returned for tests.
  static std::shared_ptr<MapService> install(httplib::Server& http, const std::string& key);

  // The replies, for a request's query parameters (tests call them directly too).
  QJsonObject placeText(const httplib::Request& req) const;
  QJsonObject inputTips(const httplib::Request& req) const;
  QJsonObject regeo(const httplib::Request& req) const;
  TileRenderer& tiles() const { return *tiles_; }

  static constexpr int kPageSize = 20;
  static constexpr int kMaxPageSize = 25;
  static constexpr int kMaxTips = 10;
  // Seconds after which a tile refused as busy may be asked for again.
  static constexpr int kTileRetrySeconds = 1;

 private:
  bool keyAccepted(const httplib::Request& req) const;
  static QJsonObject refusal(const char* info, const char* infocode);

  std::string key_;
  std::unique_ptr<TileRenderer> tiles_;
};

}  // namespace server::mapdata
