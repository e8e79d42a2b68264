// The transport under the HTTP client: content decoding, TLS with the
// system's store or an authority the tests make, proxies from the
// environment, and replies bounded in size however they are framed.
#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "FloodPeer.h"
#include "RawPeer.h"
#include "WireServer.h"
#include "http/CurlTransfer.h"
#include "http/HttpClient.h"

namespace {

using http::HttpClient;
using http::Response;
using Kind = http::Response::Kind;

Response getAndWait(const QString& url, const http::Params& params = {}) {
  std::optional<Response> got;
  HttpClient::shared().get(url, params, [&](const Response& r) { got = r; });
  EXPECT_TRUE(waitFor([&] { return got.has_value(); }, 20s)) << url.toStdString();
  return got.value_or(Response{});
}

QString peerUrl(int port) { return QStringLiteral("http://127.0.0.1:%1/orvn/phonec_x.do").arg(port); }

// `plain` compressed by zlib with the given window bits (31: gzip, 15: zlib).
std::string compress(const std::string& plain, int windowBits) {
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, uLong(plain.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
  z.avail_in = uInt(plain.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string jsonReply(const std::string& encoding, const std::string& body) {
  std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
  if (!encoding.empty()) head += "Content-Encoding: " + encoding + "\r\n";
  return head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// --- content decoding -----------------------------------------------------

TEST(HttpDecodingTest, EncodedRepliesAreReadAsThePlainOne) {
  const std::string plain = R"({"return_code":1,"return_info":"加油","list":[1,2,3,4,5,6,7,8,9,10,11,12]})";
  const struct {
    const char* label;
    std::string reply;
    Kind kind;
  } cases[] = {
      {"gzip", jsonReply("gzip", compress(plain, 31)), Kind::Json},
      {"deflate", jsonReply("deflate", compress(plain, 15)), Kind::Json},
      {"identity", jsonReply("", plain), Kind::Json},
      {"gzip that does not inflate", jsonReply("gzip", std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03garbage", 17)),
       Kind::Failure},
      {"gzip cut short", jsonReply("gzip", compress(plain, 31).substr(0, 20)), Kind::Failure},
  };
  for (const auto& c : cases) {
    wire::RawPeer peer(c.reply);
    const Response r = getAndWait(peerUrl(peer.port()), {{"a", "1"}});
    EXPECT_EQ(r.kind, c.kind) << c.label << ": " << r.error.toStdString();
    if (c.kind == Kind::Json) {
      EXPECT_EQ(r.body.toStdString(), plain) << c.label;
    }
    ASSERT_EQ(peer.requests().size(), 1u) << c.label;
    std::string head = peer.requests().front();
    for (char& ch : head) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_NE(head.find("\r\naccept-encoding: gzip, deflate\r\n"), std::string::npos) << c.label << "\n" << head;
  }
}

// --- proxies ----------------------------------------------------------------

// Sets an environment variable for the life of the guard.
struct EnvGuard {
  EnvGuard(const char* name, const QByteArray& value) : name_(name) { qputenv(name, value); }
  ~EnvGuard() { qunsetenv(name_); }
  const char* name_;
};

TEST(HttpProxyTest, AProxyFromTheEnvironmentCarriesTheRequest) {
  wire::RawPeer proxy(jsonReply("", R"({"a":1})"));
  std::optional<Response> r;
  {
    EnvGuard env("http_proxy", QByteArray("http://127.0.0.1:") + QByteArray::number(proxy.port()));
    // A name that resolves nowhere: only the proxy can answer it.
    r = getAndWait(QStringLiteral("http://orvane.invalid/orvn/phonec_x.do"), {{"a", "1"}});
  }
  EXPECT_EQ(r->kind, Kind::Json) << r->error.toStdString();
  ASSERT_EQ(proxy.requests().size(), 1u);
  const std::string sent = proxy.requests().front();
  EXPECT_EQ(sent.rfind("GET http://orvane.invalid/orvn/phonec_x.do?a=1 HTTP/1.1\r\n", 0), 0u) << sent;

  // Without the variable the same request goes nowhere.
  EXPECT_EQ(getAndWait(QStringLiteral("http://orvane.invalid/orvn/phonec_x.do")).kind, Kind::Failure);
  EXPECT_EQ(proxy.arrivals(), 1);
}

// --- TLS ------------------------------------------------------------------

// A certificate authority and server certificates made for one test run.
class TestPki {
 public:
  TestPki() {
    ok_ = dir_.isValid() &&
          openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                   path("ca.key"), "-out", path("ca.pem"), "-days", "2", "-subj", "/CN=Orvane Test Authority",
                   "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
  }
  bool ok() const { return ok_; }
  QString caFile() const { return path("ca.pem"); }
  QString path(const QString& name) const { return dir_.filePath(name); }

  // Makes <name>.pem and <name>.key for the subject alternative name `san`,
  // signed by the authority.
  bool issue(const QString& name, const QString& san) {
    return request(name, san) &&
           openssl({"x509", "-req", "-in", path(name + ".csr"), "-CA", path("ca.pem"), "-CAkey", path("ca.key"),
                    "-CAcreateserial", "-out", path(name + ".pem"), "-days", "2", "-extfile", path(name + ".ext")});
  }

  // The same, valid for a day of January 2020 only.
  bool issueExpired(const QString& name, const QString& san) {
    const QString config = QStringLiteral("[ca]\ndefault_ca=test\n[test]\ndatabase=%1\nnew_certs_dir=%2\nserial=%3\n"
                                          "default_md=sha256\npolicy=any\n[any]\ncommonName=supplied\n")
                               .arg(path("index.txt"), dir_.path(), path("serial"));
    return request(name, san) && write("index.txt", "") && write("serial", "1000\n") &&
           write("ca.cnf", config.toUtf8()) &&
           openssl({"ca", "-batch", "-config", path("ca.cnf"), "-cert", path("ca.pem"), "-keyfile", path("ca.key"),
                    "-in", path(name + ".csr"), "-out", path(name + ".pem"), "-startdate", "20200101000000Z",
                    "-enddate", "20200102000000Z", "-extfile", path(name + ".ext"), "-notext"});
  }

  // Makes <name>.pem and <name>.key, signed by that key itself.
  bool selfSign(const QString& name, const QString& san) {
    return openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                    path(name + ".key"), "-out", path(name + ".pem"), "-days", "2", "-subj", "/CN=" + name,
                    "-addext", "subjectAltName=" + san, "-addext", "extendedKeyUsage=serverAuth"});
  }

  // Makes another authority's certificate, <name>.pem.
  bool otherAuthority(const QString& name) {
    return openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                    path(name + ".key"), "-out", path(name + ".pem"), "-days", "2", "-subj", "/CN=" + name,
                    "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
  }

  bool write(const QString& name, const QByteArray& text) const {
    QFile file(path(name));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
  }

 private:
  // <name>.key, <name>.csr and <name>.ext for a server certificate.
  bool request(const QString& name, const QString& san) {
    return write(name + ".ext", "subjectAltName=" + san.toUtf8() + "\nextendedKeyUsage=serverAuth\n") &&
           openssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                    path(name + ".key"), "-out", path(name + ".csr"), "-subj", "/CN=" + name});
  }

  static bool openssl(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(30000)) return false;
    if (p.exitCode() != 0) ADD_FAILURE() << p.readAllStandardError().toStdString();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  }
  QTemporaryDir dir_;
  bool ok_ = false;
};

// An https server with the given certificate, answering JSON (or, given a
// location, a redirect there) and counting.
class TlsPeer {
 public:
  TlsPeer(const QString& cert, const QString& key, const std::string& location = {})
      : server_(cert.toLocal8Bit().constData(), key.toLocal8Bit().constData()) {
    server_.Get(".*", [this, location](const httplib::Request&, httplib::Response& res) {
      ++arrivals_;
      if (location.empty()) {
        res.set_content(R"({"return_code":1})", "application/json");
      } else {
        res.set_redirect(location);
      }
    });
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TlsPeer() {
    server_.stop();
    thread_.join();
  }
  bool valid() const { return server_.is_valid(); }
  int port() const { return port_; }
  int arrivals() const { return arrivals_; }

 private:
  httplib::SSLServer server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<int> arrivals_{0};
};

struct CaFileGuard {
  explicit CaFileGuard(const QString& file) { HttpClient::setExtraCaFile(file); }
  ~CaFileGuard() { HttpClient::setExtraCaFile({}); }
};

TEST(HttpTlsTest, APeerIsTrustedOnlyThroughTheTestAuthorityAndUnderItsOwnName) {
  TestPki pki;
  ASSERT_TRUE(pki.ok());
  ASSERT_TRUE(pki.issue("loopback", "IP:127.0.0.1"));
  ASSERT_TRUE(pki.issue("elsewhere", "DNS:orvane.test"));
  ASSERT_TRUE(pki.issueExpired("expired", "IP:127.0.0.1"));
  ASSERT_TRUE(pki.selfSign("selfsigned", "IP:127.0.0.1"));
  const struct {
    const char* label;
    const char* cert;
    bool trustAuthority;
    Kind kind;
  } cases[] = {
      {"the test authority trusted", "loopback", true, Kind::Json},
      {"the system's store only", "loopback", false, Kind::Failure},
      {"a certificate for another name", "elsewhere", true, Kind::Failure},
      {"a certificate past its end", "expired", true, Kind::Failure},
      {"a certificate signed by itself", "selfsigned", true, Kind::Failure},
      // Trusting it once leaves nothing behind for later requests.
      {"the system's store only, again", "loopback", false, Kind::Failure},
      {"the test authority trusted, again", "loopback", true, Kind::Json},
  };
  for (const auto& c : cases) {
    TlsPeer peer(pki.path(QString::fromLatin1(c.cert) + ".pem"), pki.path(QString::fromLatin1(c.cert) + ".key"));
    ASSERT_TRUE(peer.valid()) << c.label;
    std::optional<CaFileGuard> trust;
    if (c.trustAuthority) trust.emplace(pki.caFile());
    const Response r = getAndWait(QStringLiteral("https://127.0.0.1:%1/orvn/phonec_x.do").arg(peer.port()), {{"a", "1"}});
    EXPECT_EQ(r.kind, c.kind) << c.label << ": " << r.error.toStdString();
    if (c.kind == Kind::Failure) {
      EXPECT_EQ(r.status, 0) << c.label;
      // The reason names the certificate; the request itself never went out.
      EXPECT_TRUE(r.error.contains(QLatin1String("certificate"), Qt::CaseInsensitive)) << c.label << ": "
                                                                                       << r.error.toStdString();
      EXPECT_EQ(peer.arrivals(), 0) << c.label;
    } else {
      EXPECT_EQ(peer.arrivals(), 1) << c.label;
    }
  }
}

// Bytes this process has read so far through read(2) and its kin (files,
// pipes, terminals), from /proc/self/io; -1 when it cannot be read.
qint64 bytesReadSoFar() {
  QFile io(QStringLiteral("/proc/self/io"));
  if (!io.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : io.readAll().split('\n'))
    if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
  return -1;
}

// Where Debian's libcurl reads the system's authorities from by default.
constexpr char kSystemBundle[] = "/etc/ssl/certs/ca-certificates.crt";

// Starts https GETs of `url`, each trusting `caFile` besides the system's
// store when `trusted`, all at once; returns their results once all ended.
std::vector<http::CurlTransfer::Result> getAllOverTls(const QString& url, const QString& caFile,
                                                      const std::vector<bool>& trusted) {
  std::vector<std::optional<http::CurlTransfer::Result>> results(trusted.size());
  for (size_t i = 0; i < trusted.size(); ++i) {
    http::CurlTransfer::Options options;
    options.maxBodyBytes = 1024;
    if (trusted[i]) options.extraCaFile = caFile;
    http::CurlTransfer::start("GET", QUrl(url), {}, {}, options,
                              [&results, i](const http::CurlTransfer::Result& r) { results[i] = r; });
  }
  EXPECT_TRUE(waitFor([&] { return http::CurlTransfer::running() == 0; }, 20s));
  std::vector<http::CurlTransfer::Result> out;
  for (auto& r : results) out.push_back(r.value_or(http::CurlTransfer::Result{}));
  return out;
}

// The system's authorities are read once, not for every connection (a read
// and parse of the whole bundle cost the main thread some 40 ms a
// connection), whether a transfer trusts an extra authority or not: a dozen
// connections read less than the bundle once.
TEST(HttpTlsTest, TheSystemsAuthoritiesAreReadOnceForAllConnections) {
  const qint64 bundleBytes = QFileInfo(QString::fromLatin1(kSystemBundle)).size();
  if (bundleBytes <= 0) GTEST_SKIP() << "no system bundle at " << kSystemBundle;
  TestPki pki;
  ASSERT_TRUE(pki.ok());
  ASSERT_TRUE(pki.issue("loopback", "IP:127.0.0.1"));
  TlsPeer peer(pki.path("loopback.pem"), pki.path("loopback.key"));
  ASSERT_TRUE(peer.valid());
  const QString url = QStringLiteral("https://127.0.0.1:%1/orvn/phonec_x.do").arg(peer.port());
  // The first connections of the process may read them.
  const std::vector<http::CurlTransfer::Result> first = getAllOverTls(url, pki.caFile(), {true, false});
  EXPECT_TRUE(first[0].complete) << first[0].error.toStdString();
  EXPECT_FALSE(first[1].complete);

  const std::vector<bool> trusted = {true, false, true, true, false, true, false, true, true, false, true, true};
  const qint64 before = bytesReadSoFar();
  ASSERT_GE(before, 0);
  const std::vector<http::CurlTransfer::Result> results = getAllOverTls(url, pki.caFile(), trusted);
  const qint64 read = bytesReadSoFar() - before;
  for (size_t i = 0; i < trusted.size(); ++i) {
    EXPECT_EQ(results[i].complete, trusted[i]) << "transfer " << i << ": " << results[i].error.toStdString();
    EXPECT_EQ(results[i].status, trusted[i] ? 200 : 0) << "transfer " << i;
  }
  EXPECT_LT(read, bundleBytes) << trusted.size() << " connections read " << read << " bytes";
}

// A transfer's own CA file is taken as it is when its connection is made:
// rewritten in place with another authority, it no longer vouches for the
// peer; gone, nothing does; written back, the peer is trusted again.
TEST(HttpTlsTest, AnExtraCaFileIsTakenAsItIsAtEachConnection) {
  TestPki pki;
  ASSERT_TRUE(pki.ok());
  ASSERT_TRUE(pki.issue("loopback", "IP:127.0.0.1"));
  ASSERT_TRUE(pki.otherAuthority("other"));
  QFile authority(pki.caFile());
  ASSERT_TRUE(authority.open(QIODevice::ReadOnly));
  const QByteArray ours = authority.readAll();
  authority.close();
  QFile other(pki.path("other.pem"));
  ASSERT_TRUE(other.open(QIODevice::ReadOnly));
  const QByteArray theirs = other.readAll();
  other.close();
  const QString trustFile = pki.path("trusted.pem");
  TlsPeer peer(pki.path("loopback.pem"), pki.path("loopback.key"));
  ASSERT_TRUE(peer.valid());
  const QString url = QStringLiteral("https://127.0.0.1:%1/orvn/phonec_x.do").arg(peer.port());
  const struct {
    const char* label;
    std::optional<QByteArray> contents;  // none: the file is removed
    bool complete;
  } steps[] = {
      {"the file holds the test authority", ours, true},
      {"the same again", ours, true},
      {"rewritten with another authority", theirs, false},
      {"removed", std::nullopt, false},
      {"written back", ours, true},
      {"the test authority after another", theirs + ours, true},
  };
  int arrived = 0;
  for (const auto& step : steps) {
    QFile::remove(trustFile);
    if (step.contents) {
      QFile file(trustFile);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(*step.contents) == step.contents->size()) << step.label;
    }
    const auto results = getAllOverTls(url, trustFile, {true});
    EXPECT_EQ(results[0].complete, step.complete) << step.label << ": " << results[0].error.toStdString();
    if (!step.complete) {
      EXPECT_FALSE(results[0].error.isEmpty()) << step.label;
    }
    arrived += step.complete ? 1 : 0;
    EXPECT_EQ(peer.arrivals(), arrived) << step.label;
  }
}

// Many https transfers started at once all end as they should and none is
// left running. An https transfer begins on the event loop, never inside
// start() (where its TLS set-up would cost the caller, and where curl would
// carry on the transfers started before it): those cancelled before the loop
// runs never reach the peer, nor report.
TEST(HttpTlsTest, ManyHttpsTransfersStartedTogetherEachEndOnce) {
  TestPki pki;
  ASSERT_TRUE(pki.ok());
  ASSERT_TRUE(pki.issue("loopback", "IP:127.0.0.1"));
  TlsPeer peer(pki.path("loopback.pem"), pki.path("loopback.key"));
  ASSERT_TRUE(peer.valid());
  const QUrl url(QStringLiteral("https://127.0.0.1:%1/orvn/phonec_x.do").arg(peer.port()));
  constexpr int kTransfers = 24;
  std::vector<int> reports(kTransfers, 0);
  std::vector<http::CurlTransfer::Result> results(kTransfers);
  std::vector<quint64> ids;
  for (int i = 0; i < kTransfers; ++i) {
    http::CurlTransfer::Options options;
    options.maxBodyBytes = 1024;
    if (i % 4 != 3) options.extraCaFile = pki.caFile();  // every fourth trusts the system's store only
    ids.push_back(http::CurlTransfer::start("GET", url, {}, {}, options, [&, i](const http::CurlTransfer::Result& r) {
      ++reports[size_t(i)];
      results[size_t(i)] = r;
    }));
  }
  const auto cancelled = [](int i) { return i % 6 == 1; };
  for (int i = 0; i < kTransfers; ++i)
    if (cancelled(i)) http::CurlTransfer::cancel(ids[size_t(i)]);
  ASSERT_TRUE(waitFor([] { return http::CurlTransfer::running() == 0; }, 20s));
  int sent = 0;
  for (int i = 0; i < kTransfers; ++i) {
    if (cancelled(i)) {
      EXPECT_EQ(reports[size_t(i)], 0) << "transfer " << i;
      continue;
    }
    const bool trusted = i % 4 != 3;
    EXPECT_EQ(reports[size_t(i)], 1) << "transfer " << i;
    EXPECT_EQ(results[size_t(i)].complete, trusted) << "transfer " << i << ": " << results[size_t(i)].error.toStdString();
    sent += trusted ? 1 : 0;
  }
  EXPECT_EQ(peer.arrivals(), sent);
}

// Cancels a transfer still running when the test leaves (its handler writes
// into the test's own variables); nothing once it has ended.
struct CancelOnExit {
  quint64 id;
  ~CancelOnExit() { http::CurlTransfer::cancel(id); }
};

// Starts a transfer whose result lands in `result`.
[[nodiscard]] CancelOnExit startInto(std::optional<http::CurlTransfer::Result>& result, const QByteArray& method,
                                     const QString& url, const QByteArray& body,
                                     const http::CurlTransfer::Options& options) {
  return {http::CurlTransfer::start(method, QUrl(url), {}, body, options,
                                    [&result](const http::CurlTransfer::Result& r) { result = r; })};
}

// --- redirects ---------------------------------------------------------------

std::string redirectTo(const std::string& location) {
  return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n";
}

// Reads that follow redirects may go from http to https, never from https
// back to http, however many hops lie between: the hop over http is refused
// before its request goes out.
TEST(HttpRedirectTest, AChainNeverGoesFromHttpsBackToHttp) {
  TestPki pki;
  ASSERT_TRUE(pki.ok());
  ASSERT_TRUE(pki.issue("loopback", "IP:127.0.0.1"));
  const QString cert = pki.path("loopback.pem");
  const QString key = pki.path("loopback.key");
  const std::string landed = R"({"return_code":1})";
  enum Hop { Http, Https };
  const struct {
    const char* label;
    std::vector<Hop> chain;  // the first URL, then each redirect's target; the last answers
    bool complete;
  } cases[] = {
      {"http to http", {Http, Http}, true},
      {"http to https", {Http, Https}, true},
      {"https to https", {Https, Https}, true},
      {"https to http", {Https, Http}, false},
      {"http to https to http", {Http, Https, Http}, false},
      {"http to https to https to http", {Http, Https, Https, Http}, false},
  };
  for (const auto& c : cases) {
    // Built from the last hop back, each answering with a redirect to the next.
    std::vector<std::unique_ptr<wire::RawPeer>> plain;
    std::vector<std::unique_ptr<TlsPeer>> secure;
    std::vector<std::function<int()>> arrivals(c.chain.size());
    std::string next;
    for (size_t i = c.chain.size(); i-- > 0;) {
      const bool last = i + 1 == c.chain.size();
      if (c.chain[i] == Http) {
        plain.push_back(std::make_unique<wire::RawPeer>(last ? jsonReply("", landed) : redirectTo(next)));
        wire::RawPeer* peer = plain.back().get();
        arrivals[i] = [peer] { return peer->arrivals(); };
        next = "http://127.0.0.1:" + std::to_string(peer->port()) + "/img/" + std::to_string(i) + ".png";
      } else {
        secure.push_back(std::make_unique<TlsPeer>(cert, key, last ? std::string() : next));
        TlsPeer* peer = secure.back().get();
        ASSERT_TRUE(peer->valid()) << c.label;
        arrivals[i] = [peer] { return peer->arrivals(); };
        next = "https://127.0.0.1:" + std::to_string(peer->port()) + "/img/" + std::to_string(i) + ".png";
      }
    }
    http::CurlTransfer::Options options;
    options.maxBodyBytes = 1024;
    options.followRedirects = true;
    options.extraCaFile = pki.caFile();
    std::optional<http::CurlTransfer::Result> result;
    const CancelOnExit transfer = startInto(result, "GET", QString::fromStdString(next), {}, options);
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }, 20s)) << c.label;
    EXPECT_EQ(result->complete, c.complete) << c.label << ": " << result->error.toStdString();
    if (c.complete) {
      EXPECT_EQ(result->status, 200) << c.label;
      EXPECT_EQ(result->body.toStdString(), landed) << c.label;
    } else {
      EXPECT_FALSE(result->error.isEmpty()) << c.label;
      EXPECT_TRUE(result->body.isEmpty()) << c.label;
    }
    // Every hop up to the refused one was asked once; the refused one never.
    for (size_t i = 0; i < c.chain.size(); ++i) {
      const bool refused = !c.complete && i + 1 == c.chain.size();
      EXPECT_EQ(arrivals[i](), refused ? 0 : 1) << c.label << ", hop " << i;
    }
  }
  EXPECT_EQ(http::CurlTransfer::running(), 0);
}

// --- bounded replies --------------------------------------------------------

constexpr long long kLimit = HttpClient::kMaxReplyBytes;
// What the kernel's socket buffers may hold between the peer and a client
// that has stopped reading.
constexpr long long kInFlight = 48ll * 1024 * 1024;

TEST(HttpBoundsTest, AFloodOfBodyEndsInFailureWithoutBeingRead) {
  const std::string json = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
  const struct {
    const char* label;
    std::string head;
  } cases[] = {
      {"a chunk size at the top of 64 bits", json + "Transfer-Encoding: chunked\r\n\r\n7FFFFFFFFFFFFFFF\r\n"},
      {"a chunk size beyond 64 bits", json + "Transfer-Encoding: chunked\r\n\r\n1FFFFFFFFFFFFFFFF0\r\n"},
      {"a body up to the close", json + "\r\n"},
      {"a 300 MB body", json + "Content-Length: 314572800\r\n\r\n"},
      {"a length beyond 64 bits", json + "Content-Length: 99999999999999999999999\r\n\r\n"},
  };
  for (const auto& c : cases) {
    wire::FloodPeer peer(c.head, 512ll * 1024 * 1024);
    const Response r = getAndWait(peerUrl(peer.port()));
    EXPECT_EQ(r.kind, Kind::Failure) << c.label;
    EXPECT_FALSE(r.error.isEmpty()) << c.label;
    ASSERT_TRUE(waitFor([&] { return peer.answered() == 1; }, 20s)) << c.label;
    EXPECT_LT(peer.floodSent(), kLimit + kInFlight) << c.label;
  }
  EXPECT_EQ(http::CurlTransfer::running(), 0);
}

TEST(HttpBoundsTest, ABodyUpToTheLimitIsReadAndOneByteMoreIsNot) {
  const auto stringOf = [](long long size) { return '"' + std::string(size_t(size - 2), 'a') + '"'; };
  const struct {
    const char* label;
    std::string reply;
    Kind kind;
  } cases[] = {
      {"the limit, with its length", jsonReply("", stringOf(kLimit)), Kind::Json},
      {"the limit, up to the close",
       "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n" + stringOf(kLimit), Kind::Json},
      {"one byte more, with its length", jsonReply("", stringOf(kLimit + 1)), Kind::Failure},
      {"one byte more, up to the close",
       "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n" + stringOf(kLimit + 1), Kind::Failure},
      // Small on the wire, over the limit once decoded.
      {"a gzip bomb", jsonReply("gzip", compress(stringOf(64ll * 1024 * 1024), 31)), Kind::Failure},
  };
  for (const auto& c : cases) {
    wire::RawPeer peer(c.reply);
    const Response r = getAndWait(peerUrl(peer.port()));
    EXPECT_EQ(r.kind, c.kind) << c.label << ": " << r.error.toStdString();
    if (c.kind == Kind::Json) {
      EXPECT_EQ(r.body.size(), kLimit) << c.label;
    } else {
      EXPECT_TRUE(r.body.isEmpty()) << c.label;
    }
    EXPECT_EQ(peer.arrivals(), 1) << c.label;
  }
}

// --- time-outs ---------------------------------------------------------------

// A peer that answers each request with `pieces` (written `gapMs` apart) and
// then, with `stallAfter`, keeps the connection open without a word until
// the client closes it (clientHungUp(); also when a piece finds the
// connection closed).
class DripPeer {
 public:
  DripPeer(std::vector<std::string> pieces, int gapMs, bool stallAfter)
      : pieces_(std::move(pieces)), gapMs_(gapMs), stallAfter_(stallAfter) {}
  int port() const { return listener_.port(); }
  bool clientHungUp() const { return hungUp_; }

 private:
  void serve(int fd) {
    std::string request;
    listener_.readHead(fd, request);
    for (size_t i = 0; i < pieces_.size() && !listener_.stopping(); ++i) {
      if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(gapMs_));
      if (::send(fd, pieces_[i].data(), pieces_[i].size(), MSG_NOSIGNAL) < 0) {
        hungUp_ = true;
        return;
      }
    }
    // Silent until the client hangs up (or the test ends).
    char chunk[4096];
    while (stallAfter_ && !listener_.stopping()) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0 && ::recv(fd, chunk, sizeof chunk, 0) <= 0) {
        hungUp_ = true;
        break;
      }
    }
  }

  std::vector<std::string> pieces_;
  int gapMs_ = 0;
  bool stallAfter_ = false;
  std::atomic<bool> hungUp_{false};
  wire::LoopbackListener listener_{[this](int fd) { serve(fd); }, 4};  // last: stopped first
};

// The time-out counts from the last progress, not from the start: a reply
// that keeps coming, each piece well within the time-out, is read whole
// however long it takes; one that stops coming ends in failure a time-out
// after its last piece. Either way the client then closes the connection
// (the peer does not).
TEST(HttpTimeOutTest, ATimeOutCountsFromTheLastProgress) {
  constexpr int kTimeoutMs = 500;
  constexpr int kGapMs = 100;
  constexpr int kPieces = 9;  // 800 ms of gaps in all
  const std::string body = R"({"return_code":1,"list":[1,2,3,4,5,6,7,8,9]})";
  std::vector<std::string> pieces = {"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                     std::to_string(body.size()) + "\r\n\r\n"};
  const size_t step = body.size() / (kPieces - 1) + 1;
  for (size_t at = 0; at < body.size(); at += step) pieces.push_back(body.substr(at, step));
  ASSERT_EQ(pieces.size(), size_t(kPieces));
  std::vector<std::string> cutShort(pieces.begin(), pieces.end() - 1);

  const struct {
    const char* label;
    std::vector<std::string> pieces;
    bool complete;
  } cases[] = {
      {"a reply dripping for longer than the time-out", pieces, true},
      {"a reply that stops before its end", cutShort, false},
  };
  for (const auto& c : cases) {
    DripPeer peer(c.pieces, kGapMs, /*stallAfter=*/true);
    http::CurlTransfer::Options options;
    options.timeoutMs = kTimeoutMs;
    options.maxBodyBytes = 1024;
    std::optional<http::CurlTransfer::Result> result;
    QElapsedTimer clock;
    clock.start();
    http::CurlTransfer::start("GET", QUrl(peerUrl(peer.port())), {}, {}, options,
                              [&](const http::CurlTransfer::Result& r) { result = r; });
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }, 20s)) << c.label;
    const qint64 elapsedMs = clock.elapsed();
    const qint64 drippedMs = qint64(kGapMs) * qint64(c.pieces.size() - 1);
    EXPECT_EQ(result->complete, c.complete) << c.label << ": " << result->error.toStdString();
    EXPECT_EQ(result->timedOut, !c.complete) << c.label;
    EXPECT_GE(elapsedMs, drippedMs) << c.label;
    if (c.complete) {
      EXPECT_GT(elapsedMs, kTimeoutMs) << c.label;
      EXPECT_EQ(result->body.toStdString(), body) << c.label;
    } else {
      // Less a little for the two clocks' millisecond steps.
      EXPECT_GE(elapsedMs, drippedMs + kTimeoutMs - 5) << c.label;
    }
    EXPECT_TRUE(waitFor([&] { return peer.clientHungUp(); }, 20s)) << c.label;
  }
  EXPECT_EQ(http::CurlTransfer::running(), 0);
}

// A reply whose body trickles in, each byte well within the time-out, still
// ends at the transfer's deadline, and the client closes the connection.
TEST(HttpTimeOutTest, ATrickledReplyEndsAtItsDeadline) {
  constexpr int kDeadlineMs = 1000;
  // The head says 1000 bytes; they come one every 50 ms, the first with the head.
  std::vector<std::string> pieces = {
      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000\r\n\r\n["};
  for (int i = 1; i < 1000; ++i) pieces.push_back(i + 1 == 1000 ? "]" : " ");
  DripPeer peer(pieces, 50, /*stallAfter=*/true);
  http::CurlTransfer::Options options;
  options.timeoutMs = 60000;
  options.deadlineMs = kDeadlineMs;
  options.maxBodyBytes = 1024;
  std::optional<http::CurlTransfer::Result> result;
  QElapsedTimer clock;
  clock.start();
  const CancelOnExit transfer = startInto(result, "GET", peerUrl(peer.port()), {}, options);
  ASSERT_TRUE(waitFor([&] { return result.has_value(); }, 20s));
  EXPECT_GE(clock.elapsed(), kDeadlineMs);
  EXPECT_FALSE(result->complete);
  EXPECT_TRUE(result->timedOut);
  EXPECT_FALSE(result->error.isEmpty());
  EXPECT_EQ(result->status, 200);
  // Bytes were still coming when it ended.
  EXPECT_FALSE(result->body.isEmpty());
  EXPECT_LT(result->body.size(), 1000);
  EXPECT_TRUE(waitFor([&] { return peer.clientHungUp(); }, 20s));
  EXPECT_EQ(http::CurlTransfer::running(), 0);
}

// An upload's deadline grows with its body, in proportion; a request
// without a body has the plain deadline.
TEST(HttpTimeOutTest, AnUploadsDeadlineGrowsWithItsBody) {
  constexpr int kDeadlineMs = 200;
  constexpr int kPerMiBMs = 1600;
  const struct {
    const char* label;
    QByteArray method;
    qsizetype bodyBytes;
    qint64 deadlineMs;
  } cases[] = {
      {"a GET", "GET", 0, kDeadlineMs},
      {"an upload of half a MiB", "POST", 512 * 1024, kDeadlineMs + kPerMiBMs / 2},
  };
  for (const auto& c : cases) {
    // Reads what is sent and never answers.
    DripPeer peer({}, 0, /*stallAfter=*/true);
    http::CurlTransfer::Options options;
    options.timeoutMs = 60000;
    options.deadlineMs = kDeadlineMs;
    options.deadlineMsPerMiB = kPerMiBMs;
    options.maxBodyBytes = 1024;
    std::optional<http::CurlTransfer::Result> result;
    QElapsedTimer clock;
    clock.start();
    const CancelOnExit transfer =
        startInto(result, c.method, peerUrl(peer.port()), QByteArray(c.bodyBytes, 'j'), options);
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }, 20s)) << c.label;
    EXPECT_GE(clock.elapsed(), c.deadlineMs) << c.label;
    EXPECT_FALSE(result->complete) << c.label;
    EXPECT_TRUE(result->timedOut) << c.label;
    EXPECT_EQ(result->status, 0) << c.label;
    EXPECT_TRUE(waitFor([&] { return peer.clientHungUp(); }, 20s)) << c.label;
  }
  EXPECT_EQ(http::CurlTransfer::running(), 0);
}

// Bytes of the reply's head are progress as much as those of its body: a
// head that arrives a byte at a time, for longer than the time-out but each
// byte well within it, is read, and so is the reply.
TEST(HttpTimeOutTest, HeaderBytesArriveAsProgress) {
  constexpr int kTimeoutMs = 1000;
  constexpr int kGapMs = 20;
  const std::string body = R"({"return_code":1})";
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nX-Padding: " + std::string(40, 'p') +
                           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  std::vector<std::string> pieces;
  for (char ch : head) pieces.emplace_back(1, ch);
  pieces.push_back(body);
  ASSERT_GT(qint64(kGapMs) * qint64(pieces.size() - 1), 2 * kTimeoutMs);
  DripPeer peer(pieces, kGapMs, /*stallAfter=*/false);
  http::CurlTransfer::Options options;
  options.timeoutMs = kTimeoutMs;
  options.maxBodyBytes = 1024;
  std::optional<http::CurlTransfer::Result> result;
  QElapsedTimer clock;
  clock.start();
  const CancelOnExit transfer = startInto(result, "GET", peerUrl(peer.port()), {}, options);
  ASSERT_TRUE(waitFor([&] { return result.has_value(); }, 20s));
  EXPECT_TRUE(result->complete) << result->error.toStdString();
  EXPECT_FALSE(result->timedOut);
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->body.toStdString(), body);
  EXPECT_GT(clock.elapsed(), 2 * kTimeoutMs);
}

// --- reports -----------------------------------------------------------------

namespace report {

int reported = 0;
bool inStart = false;
bool reportedInStart = false;

quint64 startOne(const QByteArray& url) {
  http::CurlTransfer::Options options;
  options.maxBodyBytes = 1024;
  inStart = true;
  const quint64 id = http::CurlTransfer::start("GET", QUrl::fromEncoded(url), {}, {}, options,
                                               [](const http::CurlTransfer::Result& result) {
                                                 reportedInStart = reportedInStart || inStart;
                                                 EXPECT_FALSE(result.complete);
                                                 EXPECT_FALSE(result.error.isEmpty());
                                                 ++reported;
                                               });
  inStart = false;
  return id;
}

}  // namespace report

// Curl begins a transfer inside start(); one that ends there and then (a
// scheme it refuses, a port nobody listens on) is still reported from the
// event loop, once.
TEST(HttpReportTest, ATransferThatEndsAtOnceIsReportedLaterAndOnce) {
  const char* urls[] = {"ftp://127.0.0.1:1/orvn/x.do", "http://127.0.0.1:1/orvn/x.do"};
  for (const char* url : urls) {
    report::reported = 0;
    report::reportedInStart = false;
    report::startOne(url);
    EXPECT_EQ(report::reported, 0) << url;
    ASSERT_TRUE(waitFor([] { return report::reported > 0 && http::CurlTransfer::running() == 0; }, 20s)) << url;
    EXPECT_EQ(report::reported, 1) << url;
    EXPECT_FALSE(report::reportedInStart) << url;
  }
}

// A transfer cancelled right after start() is never reported, even when it
// had already ended inside start().
TEST(HttpReportTest, ATransferCancelledAfterEndingInStartIsNeverReported) {
  report::reported = 0;
  report::reportedInStart = false;
  http::CurlTransfer::cancel(report::startOne("ftp://127.0.0.1:1/orvn/x.do"));
  EXPECT_EQ(http::CurlTransfer::running(), 0);
  // Reported in the order they ended: once the second is, the first would have been.
  report::startOne("ftp://127.0.0.1:1/orvn/y.do");
  ASSERT_TRUE(waitFor([] { return report::reported > 0 && http::CurlTransfer::running() == 0; }, 20s));
  EXPECT_EQ(report::reported, 1);
  EXPECT_FALSE(report::reportedInStart);
}

}  // namespace
