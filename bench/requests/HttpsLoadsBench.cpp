// What an https picture costs the main thread beside the same picture over
// http: 30 pictures asked of the image loader at once (as a screen of
// thumbnails does), from one local peer that answers both over TLS (with a
// certificate of an authority made for the run, which the loader trusts
// through the transfers' extra CA file) and over plain http.
//
// BM_PictureLoadsHttpsBesideHttp: each iteration runs one round over http and
// one over https, in turns first, each with 30 new addresses (nothing comes
// from a cache) and waiting until every picture is decoded and shown.
// Counters, per scheme (http_…, https_…):
//   load_calls_ms       the main thread's CPU time inside the 30 load calls
//                       (median of the rounds)
//   load_calls_wall_ms  the same in wall time
//   max_step_ms         the longest step of the main thread from the first
//                       call until the last picture is shown (worst round)
//   round_wall_ms       the wall time from the first call until the last
//                       picture is shown (median of the rounds); the peer's
//                       listen queue holds 5 connections, so 30 connects made
//                       in one go overflow it and some wait for the kernel's
//                       one-second retry
//   cold_…              the same for the first round of each scheme (the
//                       engine's module and, for https, the system's
//                       certificate authorities met for the first time)
// https_budget_ms is 4 × http_load_calls_ms + 50 ms; failed counts pictures
// that did not arrive (a round with any ends the benchmark).

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../support/MainThreadSteps.h"
#include "http/CurlTransfer.h"
#include "image/ImageLoader.h"

namespace {

constexpr int kPictures = 30;

// Trusted by every transfer that names no authority of its own (the image
// loader has no setting of its own).
template <class Transfer = http::CurlTransfer>
bool trustForEveryTransfer(const QString& pemFile) {
  if constexpr (requires { Transfer::setDefaultExtraCaFile(pemFile); }) {
    Transfer::setDefaultExtraCaFile(pemFile);
    return true;
  } else {
    return false;
  }
}

// An authority and a certificate for 127.0.0.1 that it signed.
class Pki {
 public:
  Pki() {
    ok_ = dir_.isValid() &&
          run({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
               path("ca.key"), "-out", path("ca.pem"), "-days", "2", "-subj", "/CN=Bench Authority", "-addext",
               "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"}) &&
          writeFile(path("peer.ext"), "subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\n") &&
          run({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
               path("peer.key"), "-out", path("peer.csr"), "-subj", "/CN=peer"}) &&
          run({"x509", "-req", "-in", path("peer.csr"), "-CA", path("ca.pem"), "-CAkey", path("ca.key"),
               "-CAcreateserial", "-out", path("peer.pem"), "-days", "2", "-extfile", path("peer.ext")});
  }
  bool ok() const { return ok_; }
  QString path(const QString& name) const { return dir_.filePath(name); }

 private:
  static bool writeFile(const QString& file, const QByteArray& text) {
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
  }
  static bool run(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("openssl"), args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  }
  QTemporaryDir dir_;
  bool ok_ = false;
};

// The same small picture for any address, over TLS and over plain http, one
// connection per request.
class Peer {
 public:
  explicit Peer(const Pki& pki)
      : secure_(pki.path("peer.pem").toLocal8Bit().constData(), pki.path("peer.key").toLocal8Bit().constData()) {
    QImage picture(48, 48, QImage::Format_RGB32);
    picture.fill(QColor(30, 140, 90));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    png_ = buffer.data().toStdString();
    for (httplib::Server* server : {static_cast<httplib::Server*>(&secure_), &plain_}) {
      server->Get(".*", [this](const httplib::Request&, httplib::Response& res) { res.set_content(png_, "image/png"); });
      server->set_keep_alive_max_count(1);
    }
    if (!secure_.is_valid() || !plain_.is_valid()) return;
    securePort_ = secure_.bind_to_any_port("127.0.0.1");
    plainPort_ = plain_.bind_to_any_port("127.0.0.1");
    if (securePort_ <= 0 || plainPort_ <= 0) return;
    threads_.emplace_back([this] { secure_.listen_after_bind(); });
    threads_.emplace_back([this] { plain_.listen_after_bind(); });
    while (!secure_.is_running() || !plain_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~Peer() {
    secure_.stop();
    plain_.stop();
    for (std::thread& t : threads_) t.join();
  }
  bool valid() const { return secure_.is_valid() && plain_.is_valid() && securePort_ > 0 && plainPort_ > 0; }
  QString base(bool https) const {
    return https ? QStringLiteral("https://127.0.0.1:%1/").arg(securePort_)
                 : QStringLiteral("http://127.0.0.1:%1/").arg(plainPort_);
  }

 private:
  std::string png_;
  httplib::SSLServer secure_;
  httplib::Server plain_;
  int securePort_ = 0;
  int plainPort_ = 0;
  std::vector<std::thread> threads_;
};

struct Round {
  bool finished = false;
  int failed = 0;
  double loadCallsMs = 0;      // main-thread CPU time inside the load calls
  double loadCallsWallMs = 0;  // wall time inside them
  double maxStepMs = 0;
  double roundWallMs = 0;  // from the first call until the last picture is shown
};

// Asks for kPictures new pictures at once and runs the event loop until each
// has been shown or has failed.
Round loadRound(const QString& base, int number) {
  image::ImageLoader& loader = image::ImageLoader::shared();
  loader.clearMemoryCache();
  loader.clearDiskCache();
  std::vector<std::unique_ptr<QObject>> owners;
  for (int i = 0; i < kPictures; ++i) owners.push_back(std::make_unique<QObject>());
  int ended = 0;
  Round out;
  QElapsedTimer round;
  round.start();
  const benchsupport::StepTimes steps = benchsupport::runSteps(
      [&] {
        QElapsedTimer wall;
        wall.start();
        const double cpu = benchsupport::threadCpuMs();
        for (int i = 0; i < kPictures; ++i) {
          const QUrl url(base + QStringLiteral("pictures/%1/%2.png").arg(number).arg(i));
          loader.load(owners[size_t(i)].get(), url, [](const ui::Image&) {}, [&](const ui::Image&, bool ok) {
            ++ended;
            if (!ok) ++out.failed;
          });
        }
        out.loadCallsMs = benchsupport::threadCpuMs() - cpu;
        out.loadCallsWallMs = double(wall.nsecsElapsed()) / 1e6;
      },
      [&] { return ended == kPictures; }, 30000);
  out.roundWallMs = double(round.nsecsElapsed()) / 1e6;
  out.finished = steps.finished;
  out.maxStepMs = steps.maxMs;
  return out;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_PictureLoadsHttpsBesideHttp(benchmark::State& state) {
  QStandardPaths::setTestModeEnabled(true);  // the loader's disk cache goes to a test folder
  Pki pki;
  if (!pki.ok()) {
    state.SkipWithError("openssl did not make the test certificates");
    return;
  }
  if (!trustForEveryTransfer(pki.path("ca.pem"))) {
    state.SkipWithError("the transfers cannot be told to trust the test authority");
    return;
  }
  Peer peer(pki);
  if (!peer.valid()) {
    state.SkipWithError("the local peer did not start");
    return;
  }
  int round = 0;
  const auto failedRound = [&](const Round& r) {
    if (r.finished && r.failed == 0) return false;
    state.SkipWithError(r.finished ? "pictures failed to load" : "pictures did not arrive in 30 s");
    return true;
  };
  // The first round of each scheme, apart: it loads the engine's module, and
  // the first over https meets the certificate authorities for the first time.
  const Round coldHttp = loadRound(peer.base(false), ++round);
  const Round coldHttps = loadRound(peer.base(true), ++round);
  if (failedRound(coldHttp) || failedRound(coldHttps)) return;

  std::vector<double> calls[2], wall[2], roundWall[2];
  double maxStep[2] = {0, 0};
  int failed = 0;
  bool httpsFirst = false;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      const bool https = (k == 0) == httpsFirst;
      const Round r = loadRound(peer.base(https), ++round);
      if (failedRound(r)) return;
      failed += r.failed;
      calls[https].push_back(r.loadCallsMs);
      wall[https].push_back(r.loadCallsWallMs);
      roundWall[https].push_back(r.roundWallMs);
      maxStep[https] = std::max(maxStep[https], r.maxStepMs);
    }
    httpsFirst = !httpsFirst;
  }
  const char* names[2] = {"http_", "https_"};
  for (int s = 0; s < 2; ++s) {
    const std::string n = names[s];
    state.counters[n + "load_calls_ms"] = median(calls[s]);
    state.counters[n + "load_calls_wall_ms"] = median(wall[s]);
    state.counters[n + "max_step_ms"] = maxStep[s];
    state.counters[n + "round_wall_ms"] = median(roundWall[s]);
  }
  state.counters["cold_http_load_calls_ms"] = coldHttp.loadCallsMs;
  state.counters["cold_http_max_step_ms"] = coldHttp.maxStepMs;
  state.counters["cold_https_load_calls_ms"] = coldHttps.loadCallsMs;
  state.counters["cold_https_max_step_ms"] = coldHttps.maxStepMs;
  state.counters["https_budget_ms"] = 4 * median(calls[0]) + 50;
  state.counters["failed"] = failed;
}
BENCHMARK(BM_PictureLoadsHttpsBesideHttp)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
