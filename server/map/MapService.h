#pragma once
// The map web service of the stand-in server, next to /orvn/: keyword place
// search (/v3/place/text), input tips (/v3/assistant/inputtips) and reverse
// geocoding (/v3/geocode/regeo) in the request and reply shapes of the AMap
// web-service API, answered from the demo district, and its raster tiles at
// /tiles/{z}/{x}/{y}.png. Every search operation checks the key.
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

  // Registers the four routes on `http`; they keep the service alive.
  static void install(httplib::Server& http, const std::string& key);

  // The replies, for a request's query parameters (tests call them directly too).
  QJsonObject placeText(const httplib::Request& req) const;
  QJsonObject inputTips(const httplib::Request& req) const;
  QJsonObject regeo(const httplib::Request& req) const;
  QByteArray tile(int z, int x, int y) const;

  static constexpr int kPageSize = 20;
  static constexpr int kMaxPageSize = 25;
  static constexpr int kMaxTips = 10;

 private:
  bool keyAccepted(const httplib::Request& req) const;
  static QJsonObject refusal(const char* info, const char* infocode);

  std::string key_;
  std::unique_ptr<TileRenderer> tiles_;
};

}  // namespace server::mapdata
