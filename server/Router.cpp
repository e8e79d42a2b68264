/*
 * Registers each endpoint as an httplib route under /orvn/ and records the one method it answers.
 * Every route's handler goes through answer(), which draws the next armed fault, runs the
 * operation under the transaction mode its registration chose, then writes the JSON reply or the
 * fault's own body. checkMethods() reads the recorded methods on each request, so routes
 * registered after it are checked too.
 */
#include "Router.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "Context.h"
#include "Reply.h"

namespace server {

// httplib matches route patterns as regular expressions, so each dot is escaped: "phonec_login.do"
// becomes /orvn/phonec_login\.do, which no longer matches "phonec_loginXdo".
std::string Router::pattern(const std::string& endpoint) {
  std::string escaped;
  for (char c : endpoint) {
    if (c == '.') escaped += '\\';
    escaped += c;
  }
  return "/orvn/" + escaped;
}

void Router::get(const std::string& endpoint, Operation operation) {
  Context& ctx = context_;
  allow("/orvn/" + endpoint, "GET");
  http_.Get(pattern(endpoint), [&ctx, operation](const httplib::Request& req, httplib::Response& res) {
    answer(ctx, req, res, operation, Access::Write);
  });
}

void Router::read(const std::string& endpoint, Operation operation) {
  Context& ctx = context_;
  allow("/orvn/" + endpoint, "GET");
  http_.Get(pattern(endpoint), [&ctx, operation](const httplib::Request& req, httplib::Response& res) {
    answer(ctx, req, res, operation, Access::Read);
  });
}

void Router::inSteps(const std::string& endpoint, Operation operation) {
  Context& ctx = context_;
  allow("/orvn/" + endpoint, "GET");
  http_.Get(pattern(endpoint), [&ctx, operation](const httplib::Request& req, httplib::Response& res) {
    answer(ctx, req, res, operation, Access::Own);
  });
}

void Router::upload(const std::string& endpoint, Operation operation) {
  Context& ctx = context_;
  allow("/orvn/" + endpoint, "POST");
  http_.Post(pattern(endpoint), [&ctx, operation](const httplib::Request& req, httplib::Response& res) {
    answer(ctx, req, res, operation, Access::Own);
  });
}

// A later registration of the same path replaces the method recorded for it.
void Router::allow(const std::string& path, const std::string& method) { context_.methods[path] = method; }

void Router::checkMethods(httplib::Server& http, Context& ctx) {
  // Only the method an operation is made for runs it: a HEAD would otherwise
  // run the GET handler (and sign a customer in).
  http.set_pre_routing_handler([&ctx](const httplib::Request& req, httplib::Response& res) {
    const auto it = ctx.methods.find(req.path);
    // Paths with no recorded method, and requests that use the recorded one, go on to normal
    // routing.
    if (it == ctx.methods.end() || it->second == req.method) return httplib::Server::HandlerResponse::Unhandled;
    res.status = 405;
    res.set_header("Allow", it->second);
    res.set_content("Method Not Allowed", "text/plain");
    return httplib::Server::HandlerResponse::Handled;
  });
}

void Router::answer(Context& ctx, const httplib::Request& req, httplib::Response& res,
                    const Operation& operation, Access access) {
  using Kind = Faults::Kind;
  // One fault is taken per request, and a Delay sleeps before any transaction opens or the
  // operation runs.
  const Faults::Shot fault = ctx.faults.take();
  if (fault.kind == Kind::Delay) ctx.faults.sleep(fault.seconds);

  QJsonObject reply;
  // When the fault kind stops the operation, reply stays an empty object.
  if (Faults::operationRuns(fault.kind)) {
    const Call call(req, ctx);
    if (access == Access::Own) {
      reply = operation(call);
    } else if (access == Access::Read) {
      Database::Read read(ctx.db);
      reply = operation(call);
    } else {
      // The commit happens inside the block, so the Write is closed before finish(). If the commit
      // fails, whatever the operation answered is replaced by a refusal, and finish() learns
      // whether the work was kept.
      bool committed = false;
      {
        Database::Write write(ctx.db);
        reply = operation(call);
        committed = write.commit();
      }
      if (!committed) reply = Reply::refuse(QStringLiteral("系统繁忙，请稍后再试"));
      call.finish(committed);
    }
  }

  // Every fault kind but Http500 answers 200, even when the body it sends is not JSON.
  res.status = 200;
  switch (fault.kind) {
    case Kind::Http500:
      res.status = 500;
      res.set_content("Internal Server Error", "text/plain");
      return;
    case Kind::Html:
      res.set_content("<!DOCTYPE html><html><body><h1>系统维护中</h1></body></html>", "text/html;charset=UTF-8");
      return;
    case Kind::Empty:
      res.set_content("", kJsonType);
      return;
    case Kind::Space:
      res.set_content(" ", kJsonType);
      return;
    case Kind::NotJson:
      res.set_content("return_code=1&return_info=ok", kJsonType);
      return;
    case Kind::Nulls:
      // Nulls and Strings reshape the reply, which is then sent as usual.
      reply = Faults::nulled(reply).toObject();
      break;
    case Kind::Strings:
      reply = Faults::stringified(reply).toObject();
      break;
    case Kind::NoEnvelope: {
      // NoEnvelope sends the reply as the sole element of a JSON array.
      const QByteArray body = QJsonDocument(QJsonArray{reply}).toJson(QJsonDocument::Compact);
      res.set_content(body.toStdString(), kJsonType);
      return;
    }
    default:
      break;
  }
  res.set_content(QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString(), kJsonType);
}

}  // namespace server
