// How the loader's downloads share the network: a few at a time per host and
// in all, the rest queued in order, and ended once nobody waits for them, so
// that the app's operations always find a descriptor and a connection.
#include <QCoreApplication>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "HoldingPeer.h"
#include "Pictures.h"
#include "Poll.h"
#include "http/HttpClient.h"
#include "image/ImageLoader.h"

using image::ImageLoader;
using image_test::HoldingPeer;

namespace {

constexpr int kPerHost = ImageLoader::kTransfersPerHost;

// An owner that records what its load delivered.
struct Viewer : QObject {
  QList<bool> results;
  ImageLoader::Done done() {
    return [this](const ui::Image&, bool ok) { results.append(ok); };
  }
};

std::string picturePath(int i) { return "/p" + std::to_string(i) + ".jpg"; }

class ImageTransfersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loader().clearMemoryCache();
    loader().clearDiskCache();
    picture = image_test::replyWith(image_test::jpegOf(QColor(30, 160, 90), 8, 8).toStdString());
  }
  void TearDown() override {
    // What a test leaves behind ends with its owners; nothing may linger for the next one.
    EXPECT_TRUE(waitFor([] { return loader().transfersInFlight() == 0 && loader().transfersQueued() == 0; }));
  }
  static ImageLoader& loader() { return ImageLoader::shared(); }
  // Loads `count` pictures of `peer` (picturePath(first + i)), one owner each.
  static std::vector<std::unique_ptr<Viewer>> loadPictures(const HoldingPeer& peer, int count, int first = 0) {
    std::vector<std::unique_ptr<Viewer>> viewers;
    for (int i = 0; i < count; ++i) {
      viewers.push_back(std::make_unique<Viewer>());
      Viewer* v = viewers.back().get();
      loader().load(v, QUrl(QString::fromStdString(peer.url(picturePath(first + i)))), {}, v->done());
    }
    return viewers;
  }
  // Runs what the loader left for the event loop's next pass (the end of
  // downloads nobody waits for), and nothing else.
  static void runLoadersNextPass() { QCoreApplication::sendPostedEvents(&loader(), QEvent::MetaCall); }
  static bool allDone(const std::vector<std::unique_ptr<Viewer>>& viewers) {
    for (const auto& v : viewers)
      if (v->results.isEmpty()) return false;
    return true;
  }

  std::string picture;
};

// Several owners wait for one URL: the transfer goes on while any of them
// waits, and ends, closing its connection, when the last one stops waiting,
// whichever way it stops.
TEST_F(ImageTransfersTest, TheTransferEndsWhenTheLastOwnerStopsWaiting) {
  const struct {
    const char* name;
    std::function<void(std::unique_ptr<Viewer>&)> leave;
  } cases[] = {
      {"cancelled", [](std::unique_ptr<Viewer>& v) { loader().cancel(v.get()); }},
      {"destroyed", [](std::unique_ptr<Viewer>& v) { v.reset(); }},
      {"loading nothing instead", [](std::unique_ptr<Viewer>& v) { loader().load(v.get(), QUrl(), {}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HoldingPeer peer;
    const QUrl url(QString::fromStdString(peer.url("/shared.jpg")));
    auto small = std::make_unique<Viewer>();
    auto full = std::make_unique<Viewer>();
    loader().load(small.get(), url, QSize(4, 4), {}, small->done());
    loader().load(full.get(), url, {}, full->done());
    ASSERT_TRUE(waitFor([&] { return peer.requests().size() == 1; }));

    c.leave(small);
    runLoadersNextPass();
    EXPECT_EQ(loader().transfersInFlight(), 1) << "the other owner still waits";
    EXPECT_EQ(peer.closedByClient(), 0);

    c.leave(full);
    ASSERT_TRUE(waitFor([&] { return peer.closedByClient() == 1; })) << "the connection stays open";
    EXPECT_EQ(loader().transfersInFlight(), 0);
    for (Viewer* v : {small.get(), full.get()}) {
      if (v) {
        EXPECT_TRUE(v->results.isEmpty());
      }
    }
    EXPECT_EQ(peer.accepted(), 1);
  }
}

// An owner that stops waiting and loads the same URL again before the event
// loop's next pass keeps the download: a cell filled again is not a new request.
TEST_F(ImageTransfersTest, LoadingTheSameUrlAgainKeepsTheDownload) {
  HoldingPeer peer;
  const QUrl url(QString::fromStdString(peer.url("/again.jpg")));
  Viewer cell;
  loader().load(&cell, url, {}, cell.done());
  ASSERT_TRUE(waitFor([&] { return peer.requests().size() == 1; }));
  loader().cancel(&cell);
  loader().load(&cell, url, {}, cell.done());
  runLoadersNextPass();
  EXPECT_EQ(loader().transfersInFlight(), 1);

  peer.answerAll(picture);
  ASSERT_TRUE(waitFor([&] { return !cell.results.isEmpty(); }));
  EXPECT_EQ(cell.results, QList<bool>{true});
  EXPECT_EQ(peer.requests().size(), 1u);
  EXPECT_EQ(peer.closedByClient(), 0);
}

// Only a few pictures of one host are asked for at once; the next one goes
// out, in the order they were asked for, when one of them is done.
TEST_F(ImageTransfersTest, PicturesOfOneHostGoAFewAtATimeInOrder) {
  constexpr int kExtra = 3;
  HoldingPeer peer;
  auto viewers = loadPictures(peer, kPerHost + kExtra);
  ASSERT_TRUE(waitFor([&] { return int(peer.requests().size()) >= kPerHost; }));
  EXPECT_EQ(loader().transfersInFlight(), kPerHost);
  EXPECT_EQ(loader().transfersQueued(), kExtra);

  peer.answer(picturePath(0), picture);
  ASSERT_TRUE(waitFor([&] { return !viewers[0]->results.isEmpty() && int(peer.requests().size()) > kPerHost; }));
  EXPECT_EQ(viewers[0]->results, QList<bool>{true});
  const std::vector<std::string> arrived = peer.requests();
  ASSERT_EQ(int(arrived.size()), kPerHost + 1) << "one done, one more sent";
  EXPECT_EQ(arrived.back(), picturePath(kPerHost)) << "the earliest queued goes first";
  EXPECT_EQ(peer.accepted(), kPerHost + 1);

  peer.answerAll(picture);
  ASSERT_TRUE(waitFor([&] { return allDone(viewers); }));
  for (const auto& v : viewers) EXPECT_EQ(v->results, QList<bool>{true});
  EXPECT_EQ(int(peer.requests().size()), kPerHost + kExtra);
}

// A queued picture whose owner stops waiting leaves the queue and is never
// asked for.
TEST_F(ImageTransfersTest, AQueuedPictureNobodyWaitsForIsNeverAskedFor) {
  HoldingPeer peer;
  auto viewers = loadPictures(peer, kPerHost + 3);
  ASSERT_TRUE(waitFor([&] { return int(peer.requests().size()) >= kPerHost; }));
  loader().cancel(viewers[kPerHost].get());
  viewers[kPerHost + 1].reset();
  ASSERT_TRUE(waitFor([&] { return loader().transfersQueued() == 1; }));

  peer.answerAll(picture);
  ASSERT_TRUE(waitFor([&] { return !viewers[0]->results.isEmpty() && !viewers[kPerHost + 2]->results.isEmpty(); }));
  ASSERT_TRUE(waitFor([&] { return loader().transfersInFlight() == 0; }));
  const std::vector<std::string> arrived = peer.requests();
  const std::set<std::string> paths(arrived.begin(), arrived.end());
  EXPECT_EQ(arrived.size(), paths.size());
  std::set<std::string> expected;
  for (int i = 0; i < kPerHost + 3; ++i)
    if (i != kPerHost && i != kPerHost + 1) expected.insert(picturePath(i));
  EXPECT_EQ(paths, expected);
  EXPECT_TRUE(viewers[kPerHost]->results.isEmpty());
}

// Many hosts together cannot take more than the loader's total either; a slot
// freed by one host goes to the earliest picture waiting on any host.
TEST_F(ImageTransfersTest, PicturesOfManyHostsShareOneCap) {
  constexpr int kHosts = ImageLoader::kTransfersInFlight / kPerHost + 1;
  constexpr int kWanted = kHosts * kPerHost;
  static_assert(kWanted > ImageLoader::kTransfersInFlight);
  std::vector<std::unique_ptr<HoldingPeer>> peers;
  std::vector<std::unique_ptr<Viewer>> viewers;
  for (int h = 0; h < kHosts; ++h) {
    peers.push_back(std::make_unique<HoldingPeer>());
    for (auto& v : loadPictures(*peers.back(), kPerHost, h * kPerHost)) viewers.push_back(std::move(v));
  }
  const auto arrivedInAll = [&] {
    int all = 0;
    for (const auto& p : peers) all += int(p->requests().size());
    return all;
  };
  ASSERT_TRUE(waitFor([&] { return arrivedInAll() >= ImageLoader::kTransfersInFlight; }));
  EXPECT_EQ(loader().transfersInFlight(), ImageLoader::kTransfersInFlight);
  EXPECT_EQ(loader().transfersQueued(), kWanted - ImageLoader::kTransfersInFlight);
  HoldingPeer& last = *peers.back();
  const int lastBefore = int(last.requests().size());
  EXPECT_EQ(lastBefore, kPerHost - (kWanted - ImageLoader::kTransfersInFlight));

  peers.front()->answer(picturePath(0), picture);
  ASSERT_TRUE(waitFor([&] { return int(last.requests().size()) == lastBefore + 1; }));
  EXPECT_EQ(last.requests().back(), picturePath((kHosts - 1) * kPerHost + lastBefore));
  EXPECT_EQ(arrivedInAll(), ImageLoader::kTransfersInFlight + 1);

  for (auto& p : peers) p->answerAll(picture);
  ASSERT_TRUE(waitFor([&] { return allDone(viewers); }));
  EXPECT_EQ(arrivedInAll(), kWanted);
}

// The process's usual descriptor limit, for the length of a test.
class DescriptorLimit {
 public:
  explicit DescriptorLimit(rlim_t most) {
    getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit lowered = saved_;
    if (lowered.rlim_cur > most) lowered.rlim_cur = most;
    setrlimit(RLIMIT_NOFILE, &lowered);
  }
  ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &saved_); }
  DescriptorLimit(const DescriptorLimit&) = delete;
  DescriptorLimit& operator=(const DescriptorLimit&) = delete;

 private:
  rlimit saved_{};
};

// A long list of pictures on a host that never answers takes a few
// connections; an operation started at the same moment goes out and is
// answered, and the pictures' owners going ends them all.
TEST_F(ImageTransfersTest, AnOperationSucceedsWhilePicturesWaitOnASilentHost) {
  constexpr int kPictures = 1100;
  DescriptorLimit limit(1024);
  image_test::SilentHost silent;
  HoldingPeer server;
  server.answerAll(image_test::replyWith(R"({"return_code":1})", "application/json"));

  std::vector<std::unique_ptr<Viewer>> viewers;
  for (int i = 0; i < kPictures; ++i) {
    viewers.push_back(std::make_unique<Viewer>());
    Viewer* v = viewers.back().get();
    loader().load(v, QUrl(QString::fromStdString(silent.url(picturePath(i)))), {}, v->done());
  }
  bool answered = false;
  http::Response reply;
  http::HttpClient::shared().get(QString::fromStdString(server.url("/orvn/ping.do")), {}, [&](const http::Response& r) {
    reply = r;
    answered = true;
  });
  ASSERT_TRUE(waitFor([&] { return answered; }));
  EXPECT_TRUE(reply.accepted()) << reply.error.toStdString();
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, QByteArray(R"({"return_code":1})"));
  EXPECT_EQ(loader().transfersInFlight(), kPerHost);
  EXPECT_EQ(loader().transfersQueued(), kPictures - kPerHost);
  int ended = 0;
  for (const auto& v : viewers) ended += int(v->results.size());
  EXPECT_EQ(ended, 0) << "pictures failed for want of a descriptor";

  viewers.clear();
  ASSERT_TRUE(waitFor([] { return loader().transfersInFlight() == 0 && loader().transfersQueued() == 0; }));
}

}  // namespace
