#pragma once
// What the order-list benchmarks share: the demo customer's orders placed on
// an in-process stand-in server with his session, and waiting for the list
// screen's answers.

#include <httplib.h>

#include <QTemporaryDir>

#include <memory>
#include <string>

#include "../support/Screens.h"
#include "Server.h"
#include "account/Session.h"
#include "model/UserModel.h"
#include "net/ServerConfig.h"
#include "ui/views/Animation.h"

namespace ordersbench {

using benchsupport::loading;
using benchsupport::waitFor;

// `count` orders of the demo customer in the in-progress states, with
// addresses and remarks of different lengths so that the cards differ in height.
inline bool fillServer(int port, int count) {
  httplib::Client client("127.0.0.1", port);
  const char* addrs[] = {"杭州市西湖区文三路90号", "杭州市滨江区江南大道3850号创新大厦地下停车场B2层",
                         "杭州市余杭区文一西路969号"};
  const char* remarks[] = {"", "请加满92号汽油", "白色轿车，车牌浙A12345，停在3号门旁边，到了请打电话"};
  for (int i = 0; i < count; ++i) {
    const std::string code = "8" + std::to_string(1000000000000000LL + i);
    httplib::Params params{{"order_code", code}, {"type", i % 3 == 0 ? "1" : "0"},
                           {"time", i % 3 == 0 ? "2099-01-01 10:00" : ""}, {"addr", addrs[i % 3]},
                           {"lat", "30.28"}, {"lng", "120.13"}, {"user_code", "U1001"},
                           {"remark", remarks[(i / 3) % 3]}, {"discount_type", "0"}, {"card_code", ""}};
    auto res = client.Get("/orvn/phonec_toPreOrder.do", params, httplib::Headers{});
    if (!res || res->status != 200) return false;
    const int state = i % 3;
    if (state > 0) {
      // An admin change sent as text/plain is taken only with this header.
      auto advanced = client.Post("/admin/order?code=" + code + "&state=" + std::to_string(state),
                                  httplib::Headers{{"X-Orvane-Admin", "1"}}, "", "text/plain");
      if (!advanced || advanced->status != 200) return false;
    }
  }
  return true;
}

// The stand-in server with `count` orders of the demo customer (fillServer),
// the app's requests pointed at it and his session taken, animations
// instant; for as long as the object lives.
class OrdersServer {
 public:
  explicit OrdersServer(int count) {
    server::Options options;
    options.dbPath = dir_.filePath("orvane.db").toStdString();
    server_ = std::make_unique<server::Server>(options);
    ok_ = server_->start() && fillServer(server_->port(), count);
    ServerConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1/orvn/").arg(server_->port()));
    UserModel user;
    user.user_code = QStringLiteral("U1001");
    user.person_name = QStringLiteral("演示用户");
    Session::store(user);
    ui::Animation::setSpeed(0);
  }
  ~OrdersServer() {
    Session::clear();
    server_->stop();
  }
  OrdersServer(const OrdersServer&) = delete;
  OrdersServer& operator=(const OrdersServer&) = delete;
  // Whether it started and took the orders.
  bool ok() const { return ok_; }

 private:
  QTemporaryDir dir_;
  std::unique_ptr<server::Server> server_;
  bool ok_ = false;
};

}  // namespace ordersbench
