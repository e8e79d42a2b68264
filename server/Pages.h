#pragma once
// The service's web pages the app opens in its web view: small mobile-width
// HTML pages (375 px design) showing the customer's data. Every value from the
// query or the database is HTML-escaped.
#include <QString>

namespace server {
class Router;

class Pages {
 public:
  static void install(Router& router);
  static QString escape(const QString& text);
  static QString page(const QString& title, const QString& body);
};

}  // namespace server
