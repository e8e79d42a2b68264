#pragma once
// The map layer's shared services: the application key that every map view,
// place search and location request of the process uses, the base URL of the
// map web service and the URL template of the map tiles ("{z}", "{x}" and
// "{y}" are replaced). Set once at launch (tests set their own). Main thread.

#include <QString>

namespace map {

class Services {
 public:
  static Services& shared();

  void setApiKey(const QString& key) { apiKey_ = key; }
  QString apiKey() const { return apiKey_; }

  // e.g. "http://127.0.0.1:18080/" (a missing final "/" is added).
  void setSearchBaseUrl(const QString& url);
  QString searchBaseUrl() const { return searchBaseUrl_; }

  // e.g. "http://127.0.0.1:18080/tiles/{z}/{x}/{y}.png".
  void setTileUrlTemplate(const QString& urlTemplate) { tileUrlTemplate_ = urlTemplate; }
  QString tileUrlTemplate() const { return tileUrlTemplate_; }

 private:
  Services() = default;
  QString apiKey_;
  QString searchBaseUrl_;
  QString tileUrlTemplate_;
};

}  // namespace map
