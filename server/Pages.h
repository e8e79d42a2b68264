#pragma once
// The service's web pages the app opens in its web view: mobile-width HTML
// pages (375 px design, Chinese) showing the customer's data. Every value from
// the query or the database is HTML-escaped.
#include <QString>

namespace server {
class Router;

class Pages {
 public:
  static void install(Router& router);
  static QString escape(const QString& text);
  // A whole page: the shared style, `extraStyle`, then `body`.
  static QString page(const QString& title, const QString& body, const QString& extraStyle = {});
  // A card saying that nothing was found for `what`.
  static QString notFound(const QString& what);
};

}  // namespace server
