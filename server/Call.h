#pragma once
// One incoming operation as its handler sees it: parameters as text (missing
// ones read as the empty string), the peer's view of our base URL, and the
// shared context.
#include <httplib.h>

#include <QString>

#include <optional>

namespace server {
struct Context;

class Call {
 public:
  Call(const httplib::Request& request, Context& context) : request_(request), context_(context) {}

  QString text(const char* key) const;
  bool has(const char* key) const { return request_.has_param(key); }
  // "page" as a page number from 1; empty when it is not a positive integer.
  std::optional<int> page() const;
  // "http://<host the client used>/orvn/".
  QString baseUrl() const;
  QString imageUrl(const QString& fileName) const { return baseUrl() + "img_small/" + fileName; }

  const httplib::Request& request() const { return request_; }
  Context& context() const { return context_; }

  static constexpr int kPageSize = 10;

 private:
  const httplib::Request& request_;
  Context& context_;
};

}  // namespace server
