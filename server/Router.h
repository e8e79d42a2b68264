#pragma once
// Registers the service's operations under /orvn/ and gives every one the same
// handling: the database guard for the whole operation, the JSON envelope with
// its content type, the armed faults, and the request log.
#include <httplib.h>

#include <QJsonObject>

#include <functional>
#include <string>

#include "Call.h"

namespace server {
struct Context;

class Router {
 public:
  using Operation = std::function<QJsonObject(const Call&)>;

  Router(httplib::Server& http, Context& context) : http_(http), context_(context) {}

  // GET /orvn/<endpoint> (the endpoint is a plain name such as "phonec_login.do").
  void get(const std::string& endpoint, Operation operation);
  // POST /orvn/<endpoint> with a multipart body.
  void upload(const std::string& endpoint, Operation operation);

  httplib::Server& http() { return http_; }
  Context& context() { return context_; }

  static std::string pattern(const std::string& endpoint);
  static constexpr const char* kJsonType = "application/json;charset=UTF-8";

 private:
  // Handlers outlive the Router (it only registers them), so they keep the
  // context, never the Router.
  static void answer(Context& context, const httplib::Request& req, httplib::Response& res,
                     const Operation& operation);

  httplib::Server& http_;
  Context& context_;
};

}  // namespace server
