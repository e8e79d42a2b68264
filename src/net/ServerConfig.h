#pragma once
// Where the service's server lives. The base URL is compiled in
// (ORVANE_SERVER_URL) and ends with "/"; an operation's URL is the base URL
// followed by its endpoint name. Tests point it at their own server.
// Safe to read and set from any thread.

#include <QString>

class ServerConfig {
 public:
  ServerConfig() = delete;

  static QString baseUrl();
  static void setBaseUrl(const QString& url);
  // The compiled-in base URL again.
  static void resetBaseUrl();

  // URL of an endpoint: base URL + endpoint by plain concatenation.
  static QString urlFor(const QString& endpoint);
  // Prefix of the server's images: base URL + "img_small/".
  static QString imageUrlPrefix();
};
