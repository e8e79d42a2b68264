#pragma once
// Registers the service's operations under /orvn/ and gives every one the same
// handling: one database transaction for the whole operation (a write that
// fails part-way leaves nothing behind), the JSON envelope with its content
// type, the armed faults, and the request log. Each operation answers one
// method; any other method on its path gets 405.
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

  // GET /orvn/<endpoint> (the endpoint is a plain name such as "phonec_login.do"),
  // run in one write transaction.
  void get(const std::string& endpoint, Operation operation);
  // GET /orvn/<endpoint> of an operation that only reads: run on a reader
  // connection of its own, never waiting for a write.
  void read(const std::string& endpoint, Operation operation);
  // GET /orvn/<endpoint> of an operation that opens its own Read and Write
  // transactions: one with slow work (a password hash) that must run while it
  // holds neither.
  void inSteps(const std::string& endpoint, Operation operation);
  // POST /orvn/<endpoint> with a multipart body, of an operation that opens
  // its own Read and Write transactions: the picture is checked and decoded
  // while it holds neither.
  void upload(const std::string& endpoint, Operation operation);
  // Records the one method a path answers (for the 405 of other methods).
  void allow(const std::string& path, const std::string& method);
  // Installs the check that answers 405 to other methods on known paths.
  static void checkMethods(httplib::Server& http, Context& context);

  httplib::Server& http() { return http_; }
  Context& context() { return context_; }

  static std::string pattern(const std::string& endpoint);
  static constexpr const char* kJsonType = "application/json;charset=UTF-8";

 private:
  // Handlers outlive the Router (it only registers them), so they keep the
  // context, never the Router.
  enum class Access { Read, Write, Own };
  static void answer(Context& context, const httplib::Request& req, httplib::Response& res,
                     const Operation& operation, Access access);

  httplib::Server& http_;
  Context& context_;
};

}  // namespace server
