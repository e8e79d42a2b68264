#pragma once
// Fixture of the request-singleton tests: a wire server in the test, the base
// URL pointed at it, and a catcher of Finished/Failed notifications.

#include <gtest/gtest.h>

#include <QObject>
#include <QStringList>

#include <functional>
#include <vector>

#include "WireServer.h"
#include "base/NotificationCenter.h"
#include "http/HttpClient.h"
#include "net/ServerConfig.h"

namespace dal_test {

// Records every Finished and Failed notification of the given names.
class Replies : public QObject {
 public:
  explicit Replies(const QStringList& names) {
    auto& center = base::NotificationCenter::defaultCenter();
    for (const QString& name : names)
      for (const char* suffix : {"Finished", "Failed"})
        center.addObserver(this, name + suffix, [this](const base::Notification& n) { all.push_back(n); });
  }

  // Notifications that carry request `id`.
  std::vector<base::Notification> forRequest(quint64 id) const {
    std::vector<base::Notification> out;
    for (const auto& n : all)
      if (n.requestId == id) out.push_back(n);
    return out;
  }

  std::vector<base::Notification> all;
};

class DalTest : public ::testing::Test {
 protected:
  void SetUp() override { ServerConfig::setBaseUrl(server.baseUrl()); }
  void TearDown() override {
    ServerConfig::resetBaseUrl();
    http::HttpClient::setTimeoutMs(http::HttpClient::kDefaultTimeoutMs);
  }

  // Starts `call` and waits for the notification under `name` that answers it.
  base::Notification run(const QString& name, const std::function<quint64()>& call) {
    Replies replies({name});
    const quint64 id = call();
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(waitFor([&] { return !replies.forRequest(id).empty(); })) << name.toStdString();
    auto got = replies.forRequest(id);
    return got.empty() ? base::Notification{} : got.front();
  }

  // Replies `body` as JSON to every request, then runs `call`.
  base::Notification runWith(const std::string& body, const QString& name, const std::function<quint64()>& call) {
    server.setDefault(wire::json(body));
    return run(name, call);
  }

  wire::WireServer server;
};

inline bool isFinished(const base::Notification& n) { return n.name.endsWith(QLatin1String("Finished")); }

}  // namespace dal_test
