// Transfers and the app's first frame (base/FirstFrameGate.h): a request made
// before the frame is sent after it (the HTTP engine is not even loaded
// before), in the order requests were made; an answer that comes while the
// gate is closed waits for it. Either way the transfer counts as running and
// can be cancelled, and its answer comes unchanged.
#include <gtest/gtest.h>
#include <httplib.h>

#include <QCoreApplication>
#include <QEvent>

#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "Poll.h"
#include "base/FirstFrameGate.h"
#include "http/CurlTransfer.h"

namespace {

using base::FirstFrameGate;
using http::CurlTransfer;

class CurlTransferFirstFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Get(R"(/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        paths_.push_back(req.path);
      }
      res.set_content("ok " + req.path, "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  void TearDown() override {
    FirstFrameGate::open();
    // Nothing started here may outlive the test's results.
    EXPECT_TRUE(waitFor([] { return CurlTransfer::running() == 0; }));
    server_.stop();
    thread_.join();
  }

  quint64 get(const char* path, std::optional<CurlTransfer::Result>* got) {
    const QByteArray url = QByteArray("http://127.0.0.1:") + QByteArray::number(port_) + path;
    CurlTransfer::Options options;
    options.maxBodyBytes = 1024;
    return CurlTransfer::start("GET", url, {}, {}, options, [got](const CurlTransfer::Result& r) { *got = r; });
  }

  std::vector<std::string> received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return paths_;
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> paths_;
};

TEST_F(CurlTransferFirstFrameTest, RequestsBeforeTheFirstFrameGoOutAfterIt) {
  FirstFrameGate::close();
  std::optional<CurlTransfer::Result> first, second;
  get("/first", &first);
  get("/second", &second);
  EXPECT_EQ(FirstFrameGate::held(), 1) << "one send of the whole queue waits for the frame";
  EXPECT_EQ(CurlTransfer::running(), 2);
  QCoreApplication::processEvents();
  EXPECT_TRUE(received().empty());

  // Sent on the event loop's next pass after the frame, not from inside open().
  FirstFrameGate::open();
  EXPECT_FALSE(first.has_value());
  EXPECT_EQ(CurlTransfer::running(), 2);
  ASSERT_TRUE(waitFor([&] { return first.has_value() && second.has_value(); }));
  EXPECT_TRUE(first->complete);
  EXPECT_EQ(first->status, 200);
  EXPECT_EQ(first->body, "ok /first");
  EXPECT_EQ(second->body, "ok /second");
  EXPECT_EQ(CurlTransfer::running(), 0);
  const std::vector<std::string> paths = received();
  ASSERT_EQ(paths.size(), 2u);
}

TEST_F(CurlTransferFirstFrameTest, AQueuedRequestCancelledBeforeTheFrameIsNeverSent) {
  FirstFrameGate::close();
  std::optional<CurlTransfer::Result> cancelled, kept;
  const quint64 id = get("/cancelled", &cancelled);
  get("/kept", &kept);
  CurlTransfer::cancel(id);
  EXPECT_EQ(CurlTransfer::running(), 1);
  FirstFrameGate::open();
  ASSERT_TRUE(waitFor([&] { return kept.has_value(); }));
  EXPECT_EQ(kept->body, "ok /kept");
  EXPECT_FALSE(cancelled.has_value());
  EXPECT_EQ(received(), std::vector<std::string>{"/kept"});
}

TEST_F(CurlTransferFirstFrameTest, AnAnswerThatComesBeforeTheFrameWaitsForIt) {
  std::optional<CurlTransfer::Result> got;
  get("/x", &got);
  // The request is out; the gate closes before its answer is delivered.
  FirstFrameGate::close();
  ASSERT_TRUE(waitFor([] { return FirstFrameGate::held() == 1; }));
  EXPECT_FALSE(got.has_value());
  EXPECT_EQ(CurlTransfer::running(), 1);

  FirstFrameGate::open();
  ASSERT_TRUE(got.has_value());
  EXPECT_TRUE(got->complete);
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->body, "ok /x");
  EXPECT_EQ(CurlTransfer::running(), 0);
}

TEST_F(CurlTransferFirstFrameTest, AWaitingAnswerCanStillBeCancelled) {
  std::optional<CurlTransfer::Result> got;
  const quint64 id = get("/x", &got);
  FirstFrameGate::close();
  ASSERT_TRUE(waitFor([] { return FirstFrameGate::held() == 1; }));
  CurlTransfer::cancel(id);
  EXPECT_EQ(CurlTransfer::running(), 0);
  FirstFrameGate::open();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  EXPECT_FALSE(got.has_value());
}

TEST_F(CurlTransferFirstFrameTest, ReplyArrivesAtOnceWhileTheGateIsOpen) {
  std::optional<CurlTransfer::Result> got;
  get("/x", &got);
  ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
  EXPECT_EQ(got->body, "ok /x");
  EXPECT_EQ(FirstFrameGate::held(), 0);
}

}  // namespace
