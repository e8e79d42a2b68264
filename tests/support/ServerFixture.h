#pragma once
// A stand-in server on an ephemeral loopback port with a fresh database in a
// temporary folder, and small helpers to call it the way the app does.
#include <httplib.h>

#include <QByteArray>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "Clock.h"
#include "DemoData.h"
#include "Server.h"

namespace server::test {

using Params = std::map<std::string, std::string>;

inline const std::string kDemoUser = DemoData::kUserCode;
inline const std::string kDemoPhone = DemoData::kPhone;
inline const std::string kDemoPwd = DemoData::kPasswordMd5;

// Today as the service counts days (China time), which is not the host's date
// for eight hours of every day on a host running on UTC.
inline QDate serviceToday() { return Clock().now().date(); }

// Percent-escapes everything but unreserved characters, as the app's client does.
inline std::string escape(const std::string& text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

inline std::string query(const Params& params) {
  std::string out;
  for (const auto& [k, v] : params) out += (out.empty() ? "?" : "&") + escape(k) + "=" + escape(v);
  return out;
}

class ServerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    Options options;
    options.dbPath = dir_.filePath("data/orvane.db").toStdString();
    options.demo = demo_;
    options.connections = connections_;
    options.logins = logins_;
    server_ = std::make_unique<Server>(options);
    ASSERT_TRUE(server_->start());
    ASSERT_GT(server_->port(), 0);
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    client_->set_read_timeout(20, 0);
  }
  void TearDown() override {
    client_.reset();
    if (server_) server_->stop();
  }

  QString imageDir() const { return dir_.filePath("data/img_small"); }

  httplib::Result get(const std::string& path, const Params& params = {}) { return client_->Get(path + query(params)); }

  // GET /orvn/<endpoint>; checks the transport and returns the parsed envelope.
  QJsonObject op(const std::string& endpoint, const Params& params = {}) {
    auto res = get("/orvn/" + endpoint, params);
    EXPECT_TRUE(res) << endpoint;
    if (!res) return {};
    EXPECT_EQ(res->status, 200) << endpoint;
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json;charset=UTF-8") << endpoint;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(res->body), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << endpoint << ": " << res->body;
    EXPECT_TRUE(doc.isObject()) << endpoint;
    return doc.object();
  }

  QJsonArray list(const std::string& endpoint, const Params& params) {
    const QJsonObject reply = op(endpoint, params);
    EXPECT_EQ(reply.value("return_code").toInt(), 1) << endpoint << ": " << info(reply);
    EXPECT_TRUE(reply.value("return_data").isArray()) << endpoint;
    return reply.value("return_data").toArray();
  }

  QJsonObject admin(const std::string& method, const std::string& path, const Params& params = {}) {
    auto res = method == "GET" ? client_->Get(path + query(params)) : client_->Post(path + query(params));
    EXPECT_TRUE(res) << path;
    if (!res) return {};
    EXPECT_EQ(res->status, 200) << path << ": " << res->body;
    return QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object();
  }

  static int code(const QJsonObject& reply) { return reply.value("return_code").toInt(); }
  static std::string info(const QJsonObject& reply) { return reply.value("return_info").toString().toStdString(); }

  // Places an order for the demo customer (refuel now, no discount) with the given overrides.
  QJsonObject placeOrder(const std::string& orderCode, Params overrides = {}) {
    Params p{{"order_code", orderCode}, {"type", "0"},       {"time", ""},
             {"addr", "杭州市西湖区文三路1号"}, {"lat", "30.281000"}, {"lng", "120.135000"},
             {"user_code", kDemoUser}, {"remark", ""},      {"discount_type", "0"},
             {"card_code", ""}};
    for (const auto& [k, v] : overrides) p[k] = v;
    return op("phonec_toPreOrder.do", p);
  }

  QJsonObject advance(const std::string& orderCode, int state, Params extra = {}) {
    extra["code"] = orderCode;
    extra["state"] = std::to_string(state);
    return admin("POST", "/admin/order", extra);
  }

  // Registers a new customer through the SMS flow; returns the registration reply.
  QJsonObject registerUser(const std::string& phone, Params overrides = {}) {
    const QJsonObject sms = op("phonec_sendMsg.do", {{"phone", phone}});
    EXPECT_EQ(code(sms), 1) << info(sms);
    const QJsonObject last = admin("GET", "/admin/sms", {{"phone", phone}});
    Params p{{"pwd", "0123456789abcdef0123456789abcdef"}, {"person_name", "新用户"}, {"phone", phone},
             {"other_invite", ""}, {"device_ver", "103"}, {"msg_id", sms.value("code").toString().toStdString()},
             {"valid_code", last.value("code").toString().toStdString()}};
    for (const auto& [k, v] : overrides) p[k] = v;
    return op("phonec_register.do", p);
  }

  std::pair<qint64, qint64> balances(const std::string& user = kDemoUser) {
    const QJsonObject reply = op("phonec_getBeanIntegral.do", {{"user_code", user}});
    EXPECT_EQ(code(reply), 1);
    const QStringList parts = reply.value("return_info").toString().split(',');
    EXPECT_EQ(parts.size(), 2);
    return {parts.value(0).toLongLong(), parts.value(1).toLongLong()};
  }

  // A fixture of the full demo, or of other limits, sets these in its constructor.
  Options::Demo demo_ = Options::Demo::Basic;
  ConnectionLimits connections_;
  LoginLimits logins_;
  QTemporaryDir dir_;
  std::unique_ptr<Server> server_;
  std::unique_ptr<httplib::Client> client_;
};

}  // namespace server::test
