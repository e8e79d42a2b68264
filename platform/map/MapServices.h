#pragma once
// The map layer's shared services: holds the application key that every map
// view, place search and location request of the process uses. Main thread.

#include <QString>

namespace map {

class Services {
 public:
  static Services& shared();

  void setApiKey(const QString& key) { apiKey_ = key; }
  QString apiKey() const { return apiKey_; }

 private:
  Services() = default;
  QString apiKey_;
};

}  // namespace map
