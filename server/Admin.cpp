#include "Admin.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "Call.h"
#include "Context.h"
#include "Coupons.h"
#include "OrderRoutes.h"
#include "Price.h"
#include "Router.h"
#include "Users.h"

namespace server {
namespace {

struct Answer {
  int status = 200;
  QJsonObject body;
};

Answer fail(int status, const QString& error) { return {status, QJsonObject{{"error", error}}}; }

std::optional<qint64> integer(const Call& call, const char* key) {
  static const QRegularExpression kInt(QStringLiteral("^-?[0-9]{1,15}$"));
  const QString text = call.text(key);
  if (!kInt.match(text).hasMatch()) return std::nullopt;
  return text.toLongLong();
}

Answer sms(const Call& call) {
  const QJsonObject row = call.context().db.row(
      "SELECT phone, msg_id, code FROM sms WHERE phone = ? ORDER BY id DESC LIMIT 1", {call.text("phone")});
  if (row.isEmpty()) return fail(404, "no message to this phone");
  return {200, row};
}

Answer order(const Call& call) {
  Context& ctx = call.context();
  const QString user = call.text("user_code");
  const QJsonObject order =
      user.isEmpty() ? ctx.db.row("SELECT * FROM orders WHERE code = ? ORDER BY id DESC LIMIT 1", {call.text("code")})
                     : ctx.db.row("SELECT * FROM orders WHERE code = ? AND user_code = ?", {call.text("code"), user});
  if (order.isEmpty()) return fail(404, "no such order");
  const auto state = integer(call, "state");
  if (!state) return fail(400, "state must be a number");
  OrderRoutes::Advance to;
  to.state = static_cast<int>(*state);
  to.driverCode = call.text("driver_code");
  if (call.has("liters")) {
    bool ok = false;
    to.liters = call.text("liters").toDouble(&ok);
    if (!ok || !std::isfinite(to.liters) || to.liters <= 0) return fail(400, "liters must be a positive number");
  }
  if (call.has("trade_type")) to.tradeType = call.text("trade_type");
  const QString error = OrderRoutes::advance(ctx, order, to);
  if (!error.isEmpty()) return fail(400, error);
  return {200, ctx.db.row("SELECT * FROM orders WHERE id = ?", {order.value("id").toInteger()})};
}

Answer price(const Call& call) {
  Database& db = call.context().db;
  // Every parameter is checked before any is stored.
  std::vector<std::pair<const char*, Database::Value>> changes;
  for (const char* key : {"now_price", "market_price", "sale_price"}) {
    if (!call.has(key)) continue;
    bool ok = false;
    const double value = call.text(key).toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0) return fail(400, QStringLiteral("%1 must be a number").arg(key));
    changes.emplace_back(key, value);
  }
  for (const char* key : {"sale_start_date", "sale_end_date"}) {
    if (!call.has(key)) continue;
    const QString text = call.text(key);
    if (!text.isEmpty() && !QDate::fromString(text, "yyyy-MM-dd").isValid())
      return fail(400, QStringLiteral("%1 must be yyyy-MM-dd or empty").arg(key));
    changes.emplace_back(key, text);
  }
  if (call.has("free_turntables")) {
    const auto turns = integer(call, "free_turntables");
    if (!turns || *turns < 0) return fail(400, "free_turntables must be a number");
    changes.emplace_back("free_turntables", std::int64_t(*turns));
  }
  for (const auto& [key, value] : changes)
    db.exec((QByteArray("UPDATE price SET ") + key + " = ? WHERE id = 1").constData(), {value});
  return {200, Price::current(db)};
}

// A coupon time as coupons store it: "yyyy-MM-dd HH:mm:ss.S".
bool couponTime(const QString& text) {
  static const QRegularExpression kTime(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]$"));
  return kTime.match(text).hasMatch() && QDateTime::fromString(text.left(19), "yyyy-MM-dd HH:mm:ss").isValid();
}

Answer coupon(const Call& call) {
  Context& ctx = call.context();
  const QJsonObject user = Users::find(ctx.db, call.text("user_code"));
  if (user.isEmpty()) return fail(404, "no such user");
  const auto days = call.has("days") ? integer(call, "days") : std::optional<qint64>(30);
  if (!days || *days < -36500 || *days > 36500) return fail(400, "days must be a whole number of days");
  const auto amount = call.has("amount") ? integer(call, "amount") : std::optional<qint64>(1000);
  if (!amount) return fail(400, "amount must be a whole number of cents");
  Coupons::Grant grant = Coupons::fresh(ctx.clock, user.value("code").toString(),
                                        call.has("title") ? call.text("title") : QStringLiteral("加油优惠券"), *amount,
                                        static_cast<int>(*days));
  for (const char* key : {"begin_time", "end_time"})
    if (call.has(key) && !couponTime(call.text(key)))
      return fail(400, QStringLiteral("%1 must be yyyy-MM-dd HH:mm:ss.S").arg(key));
  if (call.has("begin_time")) grant.beginTime = call.text("begin_time");
  if (call.has("end_time")) grant.endTime = call.text("end_time");
  if (call.has("logo_url")) grant.logo = call.text("logo_url");
  if (call.has("state")) {
    const auto state = integer(call, "state");
    if (!state || (*state != 0 && *state != 1 && *state != 3)) return fail(400, "state must be 0, 1 or 3");
    grant.state = static_cast<int>(*state);
  }
  const QString code = Coupons::grant(ctx.db, ctx.clock, grant);
  return {200, ctx.db.row("SELECT * FROM coupons WHERE code = ?", {code})};
}

Answer beans(const Call& call) {
  Context& ctx = call.context();
  const QJsonObject user = Users::find(ctx.db, call.text("user_code"));
  if (user.isEmpty()) return fail(404, "no such user");
  const auto amount = integer(call, "amount");
  if (!amount) return fail(400, "amount must be a whole number");
  const QString code = user.value("code").toString();
  Users::addBeans(ctx.db, code, *amount, call.has("source") ? call.text("source") : QStringLiteral("活动赠送"), 0,
                  ctx.clock.nowTenths());
  return {200, QJsonObject{{"bean", static_cast<qint64>(Users::beans(ctx.db, code))}}};
}

Answer fault(const Call& call) {
  const auto kind = Faults::parse(call.text("kind").toStdString());
  if (!kind) return fail(400, "unknown fault kind");
  const qint64 count = call.has("count") ? integer(call, "count").value_or(-1) : 1;
  const qint64 seconds = call.has("seconds") ? integer(call, "seconds").value_or(-1) : 0;
  if (count < 0 || seconds < 0 || seconds > 600) return fail(400, "count and seconds must be small whole numbers");
  call.context().faults.arm(*kind, static_cast<int>(count), static_cast<int>(seconds));
  return {200, QJsonObject{{"kind", call.text("kind")}, {"count", count}, {"seconds", seconds}}};
}

// How many armed failures no reply has taken yet.
Answer faultState(const Call& call) {
  return {200, QJsonObject{{"remaining", call.context().faults.remaining()}}};
}

// Lets the replies held by a delay go now.
Answer release(const Call& call) {
  call.context().faults.release();
  return {200, QJsonObject{{"released", true}}};
}

Answer clock(const Call& call) {
  const auto offset = integer(call, "offset");
  if (!offset) return fail(400, "offset must be a whole number of seconds");
  call.context().clock.setOffset(*offset);
  return {200, QJsonObject{{"offset", *offset}, {"now", call.context().clock.nowText()}}};
}

Answer requests(const Call& call) {
  QJsonArray list;
  for (const RequestLog::Entry& e : call.context().log.entries())
    list.append(QJsonObject{{"method", QString::fromStdString(e.method)},
                            {"path", QString::fromStdString(e.path)},
                            {"query", QString::fromStdString(e.listed)},
                            {"status", e.status}});
  return {200, QJsonObject{{"requests", list}}};
}

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Whether `authority` ("name" or "name:port", lower case) names this server as
// the connection reached it: "localhost" or the loopback address it arrived
// at ("[::1]" for IPv6), and the port it arrived on. A bare name means port 80
// and passes only where `bareName` allows it.
bool ownAuthority(const std::string& authority, const httplib::Request& req, bool bareName) {
  std::string address = req.local_addr;
  if (address.rfind("::ffff:", 0) == 0) address = address.substr(7);
  if (address.find(':') != std::string::npos) address = "[" + address + "]";
  std::string name = authority, port;
  const size_t close = authority.rfind(']');
  const size_t colon = authority.rfind(':');
  if (colon != std::string::npos && (close == std::string::npos || colon > close)) {
    name = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (name != "localhost" && name != lowered(address)) return false;
  if (port.empty()) return bareName || req.local_port == 80;
  if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }))
    return false;
  return std::stoi(port) == req.local_port;
}

// Why the admin refuses this request, empty when it answers it. Besides a
// peer on this machine it wants:
//   - a Host naming the server by its loopback address or "localhost" (with
//     the port or without: a browser always sends the port unless it is 80,
//     and the name alone is what a rebound DNS name cannot fake); a page
//     whose own name was pointed at 127.0.0.1 sends that name;
//   - no Origin, or the server's own (http, a name as above, the port);
//   - for a change, no body a plain HTML form can send (form fields, a
//     multipart form, text/plain) unless the X-Orvane-Admin header comes with
//     it: a page can send that header to another origin only after a
//     preflight, which this server never grants. The operator's tools send
//     no body, a JSON body or the header.
std::string refusal(const httplib::Request& req) {
  if (!Admin::isLoopback(req.remote_addr)) return "admin is only answered on loopback";
  if (req.get_header_value_count("Host") != 1 || !ownAuthority(lowered(req.get_header_value("Host")), req, true))
    return "admin is only answered to requests for this server's loopback address";
  if (req.has_header("Origin")) {
    const std::string origin = lowered(req.get_header_value("Origin"));
    if (req.get_header_value_count("Origin") != 1 || origin.rfind("http://", 0) != 0 ||
        !ownAuthority(origin.substr(7), req, false))
      return "admin is not answered to pages of another origin";
  }
  if (req.method == "POST" && !req.has_header("X-Orvane-Admin")) {
    std::string type = lowered(req.get_header_value("Content-Type"));
    type = type.substr(0, type.find(';'));
    type.erase(std::remove(type.begin(), type.end(), ' '), type.end());
    type.erase(std::remove(type.begin(), type.end(), '\t'), type.end());
    if (type == "application/x-www-form-urlencoded" || type == "multipart/form-data" || type == "text/plain")
      return "admin changes come with a JSON body or the X-Orvane-Admin header, not as a form";
  }
  return {};
}

}  // namespace

bool Admin::isLoopback(const std::string& address) {
  static const QRegularExpression kV4(QStringLiteral("^(::ffff:)?127\\.[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}$"));
  return address == "::1" || kV4.match(QString::fromStdString(address)).hasMatch();
}

void Admin::install(Router& router) {
  Context& ctx = router.context();
  auto add = [&ctx](std::function<Answer(const Call&)> handler) {
    return [&ctx, handler](const httplib::Request& req, httplib::Response& res) {
      Answer answer;
      if (const std::string why = refusal(req); !why.empty()) {
        answer = fail(403, QString::fromStdString(why));
      } else {
        // A refusal changes nothing: only an answered change is committed,
        // whatever a handler stored before it refused.
        Database::Write write(ctx.db);
        answer = handler(Call(req, ctx));
        if (answer.status == 200 && !write.commit()) answer = fail(500, ctx.db.lastError());
      }
      res.status = answer.status;
      res.set_content(QJsonDocument(answer.body).toJson(QJsonDocument::Compact).toStdString(), Router::kJsonType);
    };
  };
  httplib::Server& http = router.http();
  auto get = [&](const char* path, std::function<Answer(const Call&)> handler) {
    router.allow(path, "GET");
    http.Get(path, add(std::move(handler)));
  };
  auto post = [&](const char* path, std::function<Answer(const Call&)> handler) {
    router.allow(path, "POST");
    http.Post(path, add(std::move(handler)));
  };
  get("/admin/sms", sms);
  post("/admin/order", order);
  post("/admin/price", price);
  post("/admin/coupon", coupon);
  post("/admin/beans", beans);
  post("/admin/fault", fault);
  get("/admin/fault/state", faultState);
  post("/admin/fault/release", release);
  post("/admin/clock", clock);
  get("/admin/requests", requests);
}

}  // namespace server
