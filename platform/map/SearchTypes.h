#pragma once
// Requests and answers of the map web service: keyword place search, input
// tips and reverse geocoding. Texts the service left empty are empty strings.

#include <QString>

#include <vector>

#include "map/Coordinate.h"

namespace map {

struct POI {
  QString uid;
  QString name;
  QString type;
  QString typecode;
  QString address;
  QString province;
  QString city;
  QString district;
  Coordinate location;
};

struct PlaceSearchRequest {
  QString keywords;
  QString city;          // empty: any city
  bool cityLimit = false;
  bool requireExtension = false;
  bool requireSubPOIs = false;
  int page = 1;
  int offset = 20;
};

struct PlaceSearchResponse {
  int count = 0;  // matches in all pages
  std::vector<POI> pois;
};

struct InputTipsRequest {
  QString keywords;
  QString city;  // empty: any city
  bool cityLimit = false;
};

struct Tip {
  QString uid;
  QString name;
  QString district;
  QString adcode;
  QString address;
  Coordinate location;
  bool hasLocation = false;
};

struct InputTipsResponse {
  int count = 0;
  std::vector<Tip> tips;
};

struct ReGeocodeRequest {
  Coordinate location;
  bool requireExtension = false;
  int radius = 1000;
};

struct AddressComponent {
  QString province;
  QString city;
  QString citycode;
  QString district;
  QString adcode;
  QString township;
  QString towncode;
  QString neighborhood;
  QString building;
  QString street;
  QString number;
};

struct AOI {
  QString uid;
  QString name;
  QString adcode;
  Coordinate location;
};

struct ReGeocode {
  QString formattedAddress;
  AddressComponent addressComponent;
  std::vector<AOI> aois;
  std::vector<POI> pois;
};

struct ReGeocodeResponse {
  ReGeocode regeocode;
};

struct SearchError {
  enum Code {
    Network = 1,     // no answer, a time-out or an HTTP error
    BadReply = 2,    // an answer that is not the service's JSON
    Refused = 3,     // the service answered with a status other than "1"
  };
  int code = Network;
  QString info;  // the service's "info" for Refused, a readable reason otherwise
};

}  // namespace map
