/*
 * Drives the shared ImageLoader against a local HTTP server whose handler counts every request in
 * `hits`, so each test can tell a memory hit, a disk hit and a download apart. FakeImageView
 * stands in for a view: its setter records each picture set, its completion records each outcome,
 * and the view itself is handed to the loader as owner. Because the loader is shared, SetUp
 * empties both of its caches before each test. Later tests drive ImageView and Carousel through
 * the same loader to check what they show, keep and free as they are loaded, hidden and shown
 * again.
 */
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QBuffer>
#include <QImage>

#include <httplib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <QApplication>
#include <QElapsedTimer>

#include "FloodPeer.h"
#include "Pictures.h"
#include "Poll.h"
#include "image/ImageLoader.h"
#include "image/ImageViewLoading.h"
#include "ui/views/ImageView.h"
#include "widgets/Carousel.h"

using image::ImageLoader;

namespace {

// Encodes a square of one colour as PNG; since PNG is lossless, the decoded pixels compare exactly
// against QColor::rgb().
QByteArray pngOf(QColor color, int side) {
  QImage img(side, side, QImage::Format_RGB32);
  img.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  return bytes;
}

// Records what an image view would show.
struct FakeImageView : QObject {
  ui::Image shown;
  // Counts every call of the setter, the placeholder's included, so a count of 1 after a failure
  // means only the placeholder was set.
  int sets = 0;
  QList<bool> results;
  ImageLoader::SetImage setter() {
    return [this](const ui::Image& image) {
      shown = image;
      ++sets;
    };
  }
  ImageLoader::Done done() {
    return [this](const ui::Image&, bool ok) { results.append(ok); };
  }
  // Gives pixel (0, 0) of what is shown, or 0 when nothing is shown; an opaque colour's rgb() has
  // a full alpha byte, so 0 never matches one.
  QRgb colour() const { return shown.isNull() ? 0 : shown.pixels().pixel(0, 0); }
};

class ImageLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Names are matched by \w+ from the path. `hits` is counted before the name is looked at, so
    // 404 replies count too. `slow` sleeps 800 ms in the handler and then serves the same red PNG
    // as `red`, so the two differ only in timing.
    server.Get(R"(/img/(\w+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
      const std::string name = req.matches[1];
      ++hits;
      if (name == "slow") std::this_thread::sleep_for(std::chrono::milliseconds(800));
      if (name == "red" || name == "slow") {
        const QByteArray png = pngOf(Qt::red, 8);
        res.set_content(png.toStdString(), "image/png");
      } else if (name == "blue") {
        const QByteArray png = pngOf(Qt::blue, 8);
        res.set_content(png.toStdString(), "image/png");
      } else if (name == "photo") {
        res.set_content(image_test::jpegOf(QColor(20, 120, 220), 640, 480).toStdString(), "image/jpeg");
      } else if (name == "huge") {
        res.set_content(image_test::jpegDeclaring(4096, 4096).toStdString(), "image/jpeg");
      } else if (name == "junk") {
        res.set_content("not an image", "image/png");
      } else {
        res.status = 404;
      }
    });
    server.set_keep_alive_max_count(1);  // stop() need not wait for idle connections
    port = server.bind_to_any_port("127.0.0.1");
    // Serves on its own thread; the loop after this waits until the server runs, so that no load
    // meets a closed port.
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The loader is one shared instance, so caches left by an earlier test would answer without a
    // request and throw off `hits`.
    loader().clearMemoryCache();
    loader().clearDiskCache();
    // A gray 4 × 4 placeholder, recognised later by its pixel colour or its cacheKey().
    placeholder = ui::Image(pngImage(Qt::gray));
  }
  void TearDown() override {
    server.stop();
    thread.join();
  }
  static QImage pngImage(QColor c) {
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(c);
    return img;
  }
  static ImageLoader& loader() { return ImageLoader::shared(); }
  QUrl url(const char* name) const { return QUrl(QStringLiteral("http://127.0.0.1:%1/img/%2.png").arg(port).arg(name)); }

  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::atomic<int> hits{0};
  ui::Image placeholder;
};

TEST_F(ImageLoaderTest, LoadsThenServesFromMemoryWithoutNetwork) {
  FakeImageView view;
  loader().load(&view, url("red"), placeholder, view.setter(), view.done());
  // The placeholder is set within load() itself, before any reply arrives.
  EXPECT_EQ(view.colour(), QColor(Qt::gray).rgb()) << "the placeholder shows while loading";
  ASSERT_TRUE(waitFor([&] { return !view.results.isEmpty(); }));
  EXPECT_EQ(view.results, QList<bool>{true});
  EXPECT_EQ(view.colour(), QColor(Qt::red).rgb());
  EXPECT_EQ(hits.load(), 1);
  EXPECT_GT(loader().memoryCacheSize(), 0);

  FakeImageView other;
  // This call passes no placeholder, so the only set is the cached picture itself.
  loader().load(&other, url("red"), other.setter(), other.done());
  // A memory hit is delivered at once.
  EXPECT_EQ(other.colour(), QColor(Qt::red).rgb());
  EXPECT_EQ(other.results, QList<bool>{true});
  EXPECT_EQ(hits.load(), 1);
}

TEST_F(ImageLoaderTest, DiskCacheServesAfterMemoryIsCleared) {
  FakeImageView view;
  loader().load(&view, url("blue"), view.setter(), view.done());
  ASSERT_TRUE(waitFor([&] { return !view.results.isEmpty(); }));
  EXPECT_GT(loader().diskCacheSize(), 0);
  loader().clearMemoryCache();
  // Compared with the count afterwards, this shows the second load made no network fetch,
  // alongside the server-side `hits` check.
  const int fetchesBefore = loader().networkFetchCount();

  FakeImageView again;
  loader().load(&again, url("blue"), again.setter(), again.done());
  ASSERT_TRUE(waitFor([&] { return !again.results.isEmpty(); }));
  EXPECT_EQ(again.colour(), QColor(Qt::blue).rgb());
  EXPECT_EQ(hits.load(), 1) << "the disk cache answered";
  EXPECT_EQ(loader().networkFetchCount(), fetchesBefore);
}

TEST_F(ImageLoaderTest, DiskCacheFolderIsTheUsersOnly) {
  FakeImageView view;
  loader().load(&view, url("blue"), view.setter(), view.done());
  ASSERT_TRUE(waitFor([&] { return !view.results.isEmpty(); }));
  // The mask gathers every group and other permission bit; an empty result leaves access to the
  // owner alone.
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/images";
  ASSERT_TRUE(QFileInfo(dir).isDir()) << dir.toStdString();
  EXPECT_EQ(QFile::permissions(dir) & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                       QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
            QFileDevice::Permissions());
}

TEST_F(ImageLoaderTest, FailuresKeepThePlaceholder) {
  struct Case {
    const char* name;
    QUrl url;
  };
  // Each case must end with exactly one false completion and no set beyond the placeholder: an
  // unknown path answered with 404, a body that is not an image, no URL, a scheme other than http,
  // and loopback port 1, where nothing is expected to listen.
  const Case cases[] = {
      {"404", url("missing")},
      {"not an image", url("junk")},
      {"empty URL", QUrl()},
      {"not http", QUrl(QStringLiteral("ftp://127.0.0.1/a.png"))},
      {"connection refused", QUrl(QStringLiteral("http://127.0.0.1:1/a.png"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeImageView view;
    loader().load(&view, c.url, placeholder, view.setter(), view.done());
    ASSERT_TRUE(waitFor([&] { return !view.results.isEmpty(); }));
    EXPECT_EQ(view.results, QList<bool>{false});
    EXPECT_EQ(view.sets, 1) << "only the placeholder was set";
    EXPECT_EQ(view.colour(), QColor(Qt::gray).rgb());
    // The loader no longer counts the view as loading once its load has failed.
    EXPECT_FALSE(loader().isLoading(&view));
  }
}

TEST_F(ImageLoaderTest, APictureDeclaringHugeDimensionsFailsAndThePlaceholderStays) {
  // A few hundred bytes whose header says 4096 x 4096: 64 MiB of pixels if taken at its word.
  FakeImageView view;
  loader().load(&view, url("huge"), placeholder, view.setter(), view.done());
  ASSERT_TRUE(waitFor([&] { return !view.results.isEmpty(); }));
  EXPECT_EQ(view.results, QList<bool>{false});
  EXPECT_EQ(view.sets, 1) << "only the placeholder was set";
  EXPECT_EQ(view.colour(), QColor(Qt::gray).rgb());
  // Nothing was decoded, so nothing entered the memory cache.
  EXPECT_EQ(loader().memoryCacheSize(), 0);
}

TEST_F(ImageLoaderTest, DecodesAtTheSizeAskedAndCachesEachSizeApart) {
  FakeImageView thumb;
  // This overload takes the size the picture is drawn at; 640 × 480 covering 100 × 100 decodes to
  // 134 × 100.
  loader().load(&thumb, url("photo"), QSize(100, 100), placeholder, thumb.setter(), thumb.done());
  ASSERT_TRUE(waitFor([&] { return !thumb.results.isEmpty(); }));
  EXPECT_EQ(thumb.results, QList<bool>{true});
  EXPECT_EQ(thumb.shown.pixels().size(), QSize(134, 100));
  // 134 × 100 is 13,400 pixels, while 640 × 480 is 307,200 pixels, which is past 100 KiB even at
  // one byte a pixel, so a full decoding kept in memory would fail this check.
  EXPECT_LT(loader().memoryCacheSize(), 100 * 1024) << "the cache holds the small decoding only";

  // The full size is another decoding of the same bytes, from the disk cache.
  FakeImageView full;
  loader().load(&full, url("photo"), full.setter(), full.done());
  ASSERT_TRUE(waitFor([&] { return !full.results.isEmpty(); }));
  EXPECT_EQ(full.shown.pixels().size(), QSize(640, 480));
  EXPECT_EQ(hits.load(), 1);

  // Each size is a memory hit of its own, delivered at once.
  for (const QSize& size : {QSize(100, 100), QSize()}) {
    FakeImageView again;
    loader().load(&again, url("photo"), size, again.setter(), again.done());
    // This asserts without waiting, so it fails if the loader delivers either cached size later
    // rather than within load().
    ASSERT_EQ(again.results, QList<bool>{true});
    EXPECT_EQ(again.shown.pixels().size(), size.isEmpty() ? QSize(640, 480) : QSize(134, 100));
  }
}

// Two sizes asked for while one download is pending share it. 640 × 480 covering 64 × 64 takes the
// factor 64 / 480, and 640 × 64 / 480 = 85.3 gives 86 columns; 320 × 240 is an exact fit at half
// size.
TEST_F(ImageLoaderTest, SizesAskedDuringOneDownloadShareIt) {
  FakeImageView small, large;
  loader().load(&small, url("photo"), QSize(64, 64), small.setter(), small.done());
  loader().load(&large, url("photo"), QSize(320, 240), large.setter(), large.done());
  ASSERT_TRUE(waitFor([&] { return !small.results.isEmpty() && !large.results.isEmpty(); }));
  EXPECT_EQ(small.shown.pixels().size(), QSize(86, 64));
  EXPECT_EQ(large.shown.pixels().size(), QSize(320, 240));
  EXPECT_EQ(hits.load(), 1);
}

// Three reply heads whose bodies have no usable bound: one with no length, read until the close;
// one declaring 314572800 bytes (300 × 1024 × 1024); and one chunked, with a single chunk of size
// 0x7FFFFFFFFFFFFFFF. Each is followed by the PNG signature.
TEST_F(ImageLoaderTest, AnImageOverItsLimitFailsWithoutBeingRead) {
  const std::string png = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n";
  const struct {
    const char* name;
    std::string head;
  } cases[] = {
      {"up to the close", png + "Connection: close\r\n\r\n\x89PNG\r\n\x1a\n"},
      {"a 300 MB length", png + "Content-Length: 314572800\r\n\r\n\x89PNG\r\n\x1a\n"},
      {"chunked, one huge chunk", png + "Transfer-Encoding: chunked\r\n\r\n7FFFFFFFFFFFFFFF\r\n\x89PNG\r\n\x1a\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    wire::FloodPeer peer(c.head, 512ll * 1024 * 1024);
    FakeImageView view;
    loader().load(&view, QUrl(QStringLiteral("http://127.0.0.1:%1/img/big.png").arg(peer.port())), placeholder,
                  view.setter(), view.done());
    ASSERT_TRUE(waitFor([&] { return !view.results.isEmpty(); }));
    EXPECT_EQ(view.results, QList<bool>{false});
    EXPECT_EQ(view.colour(), QColor(Qt::gray).rgb());
    ASSERT_TRUE(waitFor([&] { return peer.answered() >= 1; }));
    // What the kernel's buffers hold aside, the loader stopped at its limit.
    EXPECT_LT(peer.floodSent(), ImageLoader::kMaxImageBytes + 48ll * 1024 * 1024);
  }
}

// `cell` is a reused row: its first load of `slow` is replaced by `blue` before either picture
// arrives, while `other` keeps wanting `slow`.
TEST_F(ImageLoaderTest, ReusedOwnerNeverShowsTheEarlierImage) {
  FakeImageView cell, other;
  bool firstDone = false;
  loader().load(&other, url("slow"), other.setter(), other.done());
  loader().load(&cell, url("slow"), cell.setter(), [&](const ui::Image&, bool) { firstDone = true; });
  loader().load(&cell, url("blue"), placeholder, cell.setter(), cell.done());
  ASSERT_TRUE(waitFor([&] { return !cell.results.isEmpty(); }));
  EXPECT_EQ(cell.colour(), QColor(Qt::blue).rgb());

  // The earlier row's picture, still wanted by another view, arrives afterwards
  // and lands there only.
  ASSERT_TRUE(waitFor([&] { return !other.results.isEmpty(); }));
  EXPECT_EQ(other.colour(), QColor(Qt::red).rgb());
  EXPECT_EQ(cell.colour(), QColor(Qt::blue).rgb());
  EXPECT_EQ(cell.results, QList<bool>{true});
  EXPECT_FALSE(firstDone) << "the replaced load's completion never runs";
  // Two requests in all: `slow` once, shared by both of its loads, and `blue` once.
  EXPECT_EQ(hits.load(), 2);
}

// The view is destroyed inside the block while `slow` is still on its way; neither its setter nor
// its completion may run, and the later load of the same URL joins the pending request.
TEST_F(ImageLoaderTest, DestroyedOwnerGetsNothing) {
  int calls = 0;
  {
    FakeImageView view;
    loader().load(&view, url("slow"), [&](const ui::Image&) { ++calls; }, [&](const ui::Image&, bool) { ++calls; });
  }
  FakeImageView later;
  loader().load(&later, url("slow"), later.setter(), later.done());
  ASSERT_TRUE(waitFor([&] { return !later.results.isEmpty(); }));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(hits.load(), 1) << "two loads of one URL share one request";
}

TEST_F(ImageLoaderTest, MemoryCacheIsBounded) {
  // Because the loader is shared, the limit is put back to kDefaultMemoryLimit at the end for the
  // tests that follow.
  loader().setMemoryCacheLimit(1024 * 1024);
  EXPECT_EQ(loader().memoryCacheLimit(), 1024 * 1024);
  FakeImageView view;
  loader().load(&view, url("red"), view.setter(), view.done());
  ASSERT_TRUE(waitFor([&] { return !view.results.isEmpty(); }));
  EXPECT_LE(loader().memoryCacheSize(), loader().memoryCacheLimit());
  loader().setMemoryCacheLimit(ImageLoader::kDefaultMemoryLimit);
}

}  // namespace

namespace {

TEST_F(ImageLoaderTest, ImageViewShowsThePlaceholderThenItsOwnUrlOnly) {
  ui::ImageView view;
  bool ok = false;
  // The placeholder is set before the call returns; the second call, for `blue`, replaces the
  // pending `slow` load on the same view.
  image::setImageWithURL(&view, url("slow"), placeholder);
  EXPECT_EQ(view.image().cacheKey(), placeholder.cacheKey());
  image::setImageWithURL(&view, url("blue"), placeholder, [&](const ui::Image&, bool success) { ok = success; });
  ASSERT_TRUE(waitFor([&] { return ok; }));
  EXPECT_EQ(view.image().pixels().pixel(0, 0), QColor(Qt::blue).rgb());
  // Let the slow reply of the earlier load arrive (it is served after 0.8 s).
  QElapsedTimer settle;
  settle.start();
  waitFor([&] { return settle.elapsed() > 1500; });
  EXPECT_EQ(view.image().pixels().pixel(0, 0), QColor(Qt::blue).rgb());  // the slow earlier image never lands

  // An empty URL shows the placeholder at once; a 404 leaves the placeholder in place once the
  // view stops loading.
  image::setImageWithURL(&view, QUrl(), placeholder);
  EXPECT_EQ(view.image().cacheKey(), placeholder.cacheKey());
  image::setImageWithURL(&view, url("missing"), placeholder);
  ASSERT_TRUE(waitFor([&] { return !loader().isLoading(&view); }));
  EXPECT_EQ(view.image().cacheKey(), placeholder.cacheKey());
}

// The picture a screen shows the moment it returns: given before the call
// returns from memory or decoded from disk, never fetched; a picture not yet
// downloaded is left to a normal load.
TEST_F(ImageLoaderTest, CachedNowServesMemoryAndDiskButNeverTheNetwork) {
  FakeImageView view;
  // Nothing is cached yet, so the call reports false and sets nothing.
  EXPECT_FALSE(loader().loadCachedNow(url("red"), QSize(), view.setter()));
  EXPECT_EQ(view.sets, 0);
  EXPECT_EQ(hits.load(), 0) << "nothing was fetched";

  // The view's red load is replaced by blue at once, but `red` asks for red itself, so memory then
  // holds one decoding of each picture.
  loader().load(&view, url("red"), view.setter(), view.done());
  loader().load(&view, url("blue"), QSize(), placeholder, view.setter(), view.done());
  FakeImageView red;
  loader().load(&red, url("red"), red.setter(), red.done());
  ASSERT_TRUE(waitFor([&] { return !view.results.isEmpty() && !red.results.isEmpty(); }));
  const qint64 both = loader().memoryCacheSize();

  FakeImageView now;
  EXPECT_TRUE(loader().loadCachedNow(url("red"), QSize(), now.setter()));
  EXPECT_EQ(now.colour(), QColor(Qt::red).rgb());

  // Forgetting one picture's decoded sizes leaves the other's.
  loader().forgetDecoded(url("red"));
  EXPECT_LT(loader().memoryCacheSize(), both);
  EXPECT_GT(loader().memoryCacheSize(), 0);
  loader().forgetDecoded(url("blue"));
  EXPECT_EQ(loader().memoryCacheSize(), 0);

  // From disk, at the size asked, before the call returns.
  FakeImageView fromDisk;
  // After forgetDecoded, memory holds nothing, so this decodes the 8 × 8 PNG kept on disk, at 4 ×
  // 4 as asked, before returning. `hits` stays 2: one download each for red and blue.
  EXPECT_TRUE(loader().loadCachedNow(url("red"), QSize(4, 4), fromDisk.setter()));
  EXPECT_EQ(fromDisk.colour(), QColor(Qt::red).rgb());
  EXPECT_EQ(fromDisk.shown.pixels().size(), QSize(4, 4));
  EXPECT_EQ(hits.load(), 2);
  EXPECT_FALSE(loader().loadCachedNow(QUrl(), QSize(), fromDisk.setter()));
}

// A hidden carousel holds no decoded pictures; shown again, the page on screen
// is there before anything is drawn, without the network.
TEST_F(ImageLoaderTest, HiddenCarouselHoldsNoPicturesAndShowsItsPageAtOnceWhenBack) {
  QWidget host;
  host.resize(375, 195);
  // A carousel of three pages over the 375 × 195 host, red first; with auto-scroll off, the
  // current page stays red.
  auto* carousel = new ui::Carousel(QRectF(0, 0, 375, 195), {url("red").toString(), url("blue").toString(), url("photo").toString()}, &host);
  carousel->setAutoScroll(false);
  host.show();
  const auto shows = [carousel](QRgb colour) {
    const ui::Image shown = carousel->currentPageView()->image();
    return !shown.isNull() && shown.pixels().pixel(0, 0) == colour;
  };
  ASSERT_TRUE(waitFor([&] { return shows(QColor(Qt::red).rgb()) && loader().memoryCacheSize() > 0 && !loader().isLoading(carousel->currentPageView()); }));
  // Its neighbours (the last and the second item) arrive too: the photo,
  // decoded to cover the page, takes some 400 KiB.
  ASSERT_TRUE(waitFor([&] { return hits.load() == 3 && loader().memoryCacheSize() > 400 * 1024; }));

  // Hiding drops the page's picture and empties the memory cache before hide() returns, with no
  // wait.
  host.hide();
  EXPECT_TRUE(carousel->currentPageView()->image().isNull());
  EXPECT_EQ(loader().memoryCacheSize(), 0);

  host.show();
  EXPECT_TRUE(shows(QColor(Qt::red).rgb())) << "the page on screen is decoded before the carousel is drawn";
  QElapsedTimer settle;
  settle.start();
  // The wait gives any late load the chance to replace the page before it is checked again.
  waitFor([&] { return settle.elapsed() > 300; });
  EXPECT_TRUE(shows(QColor(Qt::red).rgb()));
  EXPECT_EQ(hits.load(), 3) << "every picture came from the disk cache";
}

// Pictures still on their way when the carousel is hidden do not stay in the
// memory cache either; a load that asks for one meanwhile keeps it.
TEST_F(ImageLoaderTest, PicturesArrivingAfterTheCarouselWasHiddenAreNotKept) {
  QWidget host;
  host.resize(375, 195);
  // A single page, `slow`, so its download is still pending when the host is hidden right after
  // being shown.
  auto* carousel = new ui::Carousel(QRectF(0, 0, 375, 195), {url("slow").toString()}, &host);
  // Another view wants the picture at another size, so its download goes on.
  FakeImageView small;
  loader().load(&small, url("slow"), QSize(4, 4), small.setter(), small.done());
  host.show();
  ASSERT_TRUE(loader().isLoading(carousel->currentPageView()));
  host.hide();
  ASSERT_TRUE(waitFor([&] { return !small.results.isEmpty(); }));
  // One request served both the carousel's page and the 4 × 4 load.
  EXPECT_EQ(hits.load(), 1);
  EXPECT_EQ(small.results, QList<bool>{true});
  // The hidden carousel let go of the URL's pictures: the bytes came, their
  // decodings were delivered and none was kept.
  EXPECT_EQ(loader().memoryCacheSize(), 0);

  // Emptying both caches makes the next show download again, so `other` below joins a download
  // that is still pending.
  loader().clearMemoryCache();
  loader().clearDiskCache();
  host.show();
  ASSERT_TRUE(loader().isLoading(carousel->currentPageView()));
  host.hide();
  FakeImageView other;
  // This asks for the carousel's own size while its page is hidden; because this owner waits for
  // the picture, the decoding stays in memory.
  loader().load(&other, url("slow"), QSize(375, 195), other.setter(), other.done());
  ASSERT_TRUE(waitFor([&] { return !other.results.isEmpty(); }));
  EXPECT_GT(loader().memoryCacheSize(), 0);
}

}  // namespace
