// Large bodies sent as fast as the server takes them, against the server
// binary in a process of its own (its memory is its own), with production
// limits. Each case starts a fresh server, measures 8 kept-alive clients
// reading the price for 3 s alone, then has 16 clients from 12 peer addresses
// send 16 MB bodies (a multipart upload and a plain body in turn, each on a
// connection of its own, the next as soon as the last is answered or refused)
// for 6 s while the same reads are measured; the bodies stop, and the
// server's memory is read again 5 s later.
//
// BM_BodyFlood/current: the orvane-server beside this program.
// BM_BodyFlood/reference: the one ORVANE_BENCH_REFERENCE_SERVER names (another
//   build, measured in the same run); left out when the variable is unset.
//
// Counters: server_base_MB (resident before the bodies), server_peak_MB (the
// process's high-water mark, VmHWM, read as the bodies stop), server_after5s_MB
// (resident 5 s after), bodies_taken and bodies_refused (answered by their
// operation, refused with 503), base_p50_ms, base_p99_ms and base_max_ms
// (reads alone), p50_ms, p99_ms and max_ms (reads during the bodies), failed
// (reads during the bodies that got no 200), and load1 (the machine's
// 1-minute load average).

#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "../support/ServerLoad.h"
#include "RawConnection.h"

namespace {

const std::string kPricePath = "/orvn/phonec_getOilPrice.do";
constexpr size_t kBody = 16 * 1024 * 1024;
constexpr int kClients = 16;
constexpr int kAddresses = 12;

// A /proc/<pid>/status field in MB, or -1.
double statusMB(qint64 pid, const char* name) {
  QFile file(QStringLiteral("/proc/%1/status").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : file.readAll().split('\n'))
    if (line.startsWith(name))
      return line.mid(static_cast<int>(std::strlen(name))).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return -1;
}

// The port in the server's "listening on http://127.0.0.1:<port>/orvn/" line,
// once it is in its log; 0 when the server ends first or 60 s pass.
int listeningPort(QProcess& process, const QString& log) {
  for (int waited = 0; waited < 60000; waited += 50) {
    QFile file(log);
    if (file.open(QIODevice::ReadOnly)) {
      const auto m = QRegularExpression("listening on http://[^:]+:(\\d+)/orvn/\n").match(QString::fromUtf8(file.readAll()));
      if (m.hasMatch()) return m.captured(1).toInt();
    }
    if (process.waitForFinished(50)) return 0;  // waits a little; a server that gave up has ended
  }
  return 0;
}

// A server binary with the basic demo in a folder of its own, on a port it picks.
class ServerProcess {
 public:
  explicit ServerProcess(const QString& binary) {
    // Its request log goes to a file, so that no pipe it writes to fills up.
    process_.setStandardOutputFile(dir_.filePath("server.log"));
    process_.setStandardErrorFile(dir_.filePath("server.err"));
    process_.start(binary, {"--host", "127.0.0.1", "--port", "0", "--db", dir_.filePath("data.db"), "--demo", "basic"});
    if (!process_.waitForStarted(10000)) return;
    port_ = listeningPort(process_, dir_.filePath("server.log"));
  }
  ~ServerProcess() {
    process_.terminate();
    if (!process_.waitForFinished(10000)) process_.kill();
    process_.waitForFinished(10000);
  }
  int port() const { return port_; }
  double mb(const char* field) const { return statusMB(process_.processId(), field); }

 private:
  QTemporaryDir dir_;
  QProcess process_;
  int port_ = 0;
};

benchsupport::Timed readPrice(int port, std::chrono::milliseconds duration) {
  benchsupport::ClientRun run;
  run.clients = 8;
  run.path = [](int) { return kPricePath; };
  run.duration = duration;
  run.connectWith = kPricePath;
  return benchsupport::runClients(port, run);
}

int statusOf(const std::string& answer) { return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : 0; }

// The answer's status line and fields (what comes until the peer closes, or 30 s).
std::string answerOf(int fd) {
  const timeval wait{30, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  std::string got;
  char buf[16384];
  for (;;) {
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return got;
    got.append(buf, static_cast<size_t>(n));
  }
}

struct Bodies {
  std::string multipartHead, multipart, plainHead, plain;
  Bodies() {
    const std::string boundary = "floodBoundary";
    const std::string partHead = "--" + boundary +
                                 "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"u1_6123456789012345.jpg\"\r\n"
                                 "Content-Type: image/jpg\r\n\r\n";
    const std::string partTail = "\r\n--" + boundary + "--\r\n";
    multipart = partHead + std::string(kBody - partHead.size() - partTail.size(), 'x') + partTail;
    multipartHead = "POST /orvn/phonec_updateUserCover.do HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                    "Content-Type: multipart/form-data; boundary=" + boundary +
                    "\r\nContent-Length: " + std::to_string(multipart.size()) + "\r\n\r\n";
    plain.assign(kBody, 'y');
    plainHead = "POST /admin/price HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                "Content-Type: application/octet-stream\r\nContent-Length: " + std::to_string(plain.size()) + "\r\n\r\n";
  }
};

void floodBodies(benchmark::State& state, const QString& binary) {
  static const Bodies bodies;
  ServerProcess server(binary);
  if (server.port() <= 0) {
    state.SkipWithError("the server did not start");
    return;
  }
  const int port = server.port();
  for (auto _ : state) {
    const benchsupport::Timed alone = readPrice(port, std::chrono::seconds(3));
    const double baseMB = server.mb("VmRSS:");
    std::atomic<bool> stop{false};
    std::atomic<long> taken{0}, refused{0};
    std::vector<std::thread> senders;
    for (int i = 0; i < kClients; ++i) {
      senders.emplace_back([&, i] {
        const std::string source = "127.0.0." + std::to_string(i % kAddresses + 1);
        for (int n = 0; !stop; ++n) {
          const int fd = server::test::connectTo(port, source.c_str());
          if (fd < 0) continue;
          const bool multipart = (i + n) % 2 == 0;
          // A refused body is cut short; its answer is read all the same.
          if (server::test::sendText(fd, multipart ? bodies.multipartHead : bodies.plainHead))
            server::test::sendText(fd, multipart ? bodies.multipart : bodies.plain);
          const int status = statusOf(answerOf(fd));
          ::close(fd);
          if (status == 200) ++taken;
          else if (status == 503) ++refused;
        }
      });
    }
    const benchsupport::Timed during = readPrice(port, std::chrono::seconds(6));
    stop = true;
    for (auto& t : senders) t.join();
    const double peakMB = server.mb("VmHWM:");
    std::this_thread::sleep_for(std::chrono::seconds(5));
    state.counters["server_base_MB"] = baseMB;
    state.counters["server_peak_MB"] = peakMB;
    state.counters["server_after5s_MB"] = server.mb("VmRSS:");
    state.counters["bodies_taken"] = static_cast<double>(taken);
    state.counters["bodies_refused"] = static_cast<double>(refused);
    state.counters["base_p50_ms"] = benchsupport::percentile(alone.latenciesMs, 0.50);
    state.counters["base_p99_ms"] = benchsupport::percentile(alone.latenciesMs, 0.99);
    state.counters["base_max_ms"] = benchsupport::percentile(alone.latenciesMs, 1.0);
    state.counters["p50_ms"] = benchsupport::percentile(during.latenciesMs, 0.50);
    state.counters["p99_ms"] = benchsupport::percentile(during.latenciesMs, 0.99);
    state.counters["max_ms"] = benchsupport::percentile(during.latenciesMs, 1.0);
    state.counters["failed"] = static_cast<double>(during.failures);
    state.counters["load1"] = benchsupport::loadAverage();
  }
}

// Registered at start: the reference's path is known only from the environment.
const bool kRegistered = [] {
  const QString reference = qEnvironmentVariable("ORVANE_BENCH_REFERENCE_SERVER");
  if (!reference.isEmpty())
    benchmark::RegisterBenchmark("BM_BodyFlood/reference", [reference](benchmark::State& state) { floodBodies(state, reference); })
        ->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_BodyFlood/current", [](benchmark::State& state) {
    floodBodies(state, QCoreApplication::applicationDirPath() + "/orvane-server");
  })->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
