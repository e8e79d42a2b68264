// Replies that arrive before the app's first frame wait for it
// (base/FirstFrameGate.h): the transfer still runs, still can be cancelled,
// and its answer comes, unchanged, once the gate opens.
#include <gtest/gtest.h>
#include <httplib.h>

#include <QCoreApplication>
#include <QEvent>

#include <optional>
#include <thread>

#include "Poll.h"
#include "base/FirstFrameGate.h"
#include "http/CurlTransfer.h"

namespace {

using base::FirstFrameGate;
using http::CurlTransfer;

class CurlTransferFirstFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Get("/x", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  void TearDown() override {
    FirstFrameGate::open();
    server_.stop();
    thread_.join();
  }

  quint64 get(std::optional<CurlTransfer::Result>* got) {
    const QByteArray url = QByteArray("http://127.0.0.1:") + QByteArray::number(port_) + "/x";
    CurlTransfer::Options options;
    options.maxBodyBytes = 1024;
    return CurlTransfer::start("GET", url, {}, {}, options, [got](const CurlTransfer::Result& r) { *got = r; });
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

TEST_F(CurlTransferFirstFrameTest, ReplyWaitsForTheFirstFrameAndThenArrivesWhole) {
  FirstFrameGate::close();
  std::optional<CurlTransfer::Result> got;
  get(&got);
  // The whole reply has come in: its delivery is what waits.
  ASSERT_TRUE(waitFor([] { return FirstFrameGate::held() == 1; }));
  EXPECT_FALSE(got.has_value());
  EXPECT_EQ(CurlTransfer::running(), 1);

  FirstFrameGate::open();
  ASSERT_TRUE(got.has_value());
  EXPECT_TRUE(got->complete);
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->body, "ok");
  EXPECT_EQ(CurlTransfer::running(), 0);
}

TEST_F(CurlTransferFirstFrameTest, AWaitingReplyCanStillBeCancelled) {
  FirstFrameGate::close();
  std::optional<CurlTransfer::Result> got;
  const quint64 id = get(&got);
  ASSERT_TRUE(waitFor([] { return FirstFrameGate::held() == 1; }));
  CurlTransfer::cancel(id);
  EXPECT_EQ(CurlTransfer::running(), 0);
  FirstFrameGate::open();
  // The cancelled transfer is released on the event loop; nothing is delivered.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  EXPECT_FALSE(got.has_value());
}

TEST_F(CurlTransferFirstFrameTest, ReplyArrivesAtOnceWhileTheGateIsOpen) {
  std::optional<CurlTransfer::Result> got;
  get(&got);
  ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
  EXPECT_EQ(got->body, "ok");
  EXPECT_EQ(FirstFrameGate::held(), 0);
}

}  // namespace
