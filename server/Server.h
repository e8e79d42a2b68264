#pragma once
// The stand-in service: every operation of the app under /orvn/, its images and
// web pages, and the loopback-only /admin/ surface, answered from one SQLite
// database with real state. start() binds and serves on a background thread;
// stop() (also run by the destructor) ends it and joins the thread.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ConnectionLimits.h"
#include "LoginLimits.h"
#include "RequestLog.h"

namespace server {
struct Context;
class HttpServer;

struct Options {
  std::string host = "127.0.0.1";
  int port = 0;          // 0 = an ephemeral port, read it back with Server::port()
  std::string dbPath;    // created with the demo data when the file does not exist
  std::string imageDir;  // empty = <folder of the database>/img_small
  bool logRequests = false;  // one line per request on stdout (secrets masked)
  // What a new database is filled with: the basic demo data (a near-empty demo
  // customer, what tests build on) or the full demo (DemoShowcase.h) that
  // orvane-server starts with.
  enum class Demo { Basic, Full };
  Demo demo = Demo::Basic;
  std::string mapKey;  // the key the map service accepts; empty = the app's default key
  ConnectionLimits connections;  // deadlines and caps of connections (production defaults)
  LoginLimits logins;            // password checks and wrong-code photos per peer address, hash threads
};

class Server {
 public:
  explicit Server(Options options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // false when the database cannot be opened or the address cannot be bound;
  // error() then says why.
  bool start();
  int port() const { return port_; }
  // Ends serving: idle kept-alive connections close at once, requests in
  // progress finish first.
  void stop();
  const std::string& error() const { return error_; }
  // Connections open now (waiting or being answered).
  int openConnections() const;
  // The requests received so far as the log keeps them: secrets masked,
  // customer codes as sent (what tests in the same process check the app
  // sent); the admin's list over HTTP masks the customer codes too.
  std::vector<RequestLog::Entry> requests() const;

 private:
  bool openDatabase();

  Options options_;
  std::unique_ptr<Context> context_;
  std::unique_ptr<HttpServer> http_;
  std::thread thread_;
  std::atomic<bool> listenEnded_{false};
  int port_ = 0;
  std::string error_;
};

}  // namespace server
