// orvane-server --host 127.0.0.1 --port N --db PATH [--images DIR] [--demo full|basic] [--map-key KEY]
// Serves until SIGINT or SIGTERM. Exits with 1 and the reason on stderr when it
// cannot start (for one, when another program already listens on the port).
// Stands in for the SMS gateway too: each code it "sends" appears on stdout.
#include <QGuiApplication>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "Server.h"

namespace {

std::atomic<bool> gStop{false};

void onSignal(int) { gStop.store(true); }

int usage() {
  std::fprintf(stderr, "usage: orvane-server [--host 127.0.0.1] --port N --db PATH [--images DIR] [--demo full|basic] [--map-key KEY]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The demo pictures and map tiles are drawn with text, which needs a GUI
  // application; the server never shows a window, so offscreen is enough.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  server::Options options;
  options.port = 18080;
  options.logRequests = true;
  options.demo = server::Options::Demo::Full;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return usage();
    const std::string value = argv[++i];
    if (arg == "--host") options.host = value;
    else if (arg == "--port") {
      try {
        options.port = std::stoi(value);
      } catch (...) {
        return usage();
      }
      if (options.port < 0 || options.port > 65535) return usage();
    } else if (arg == "--db") options.dbPath = value;
    else if (arg == "--images") options.imageDir = value;
    else if (arg == "--demo" && (value == "full" || value == "basic"))
      options.demo = value == "full" ? server::Options::Demo::Full : server::Options::Demo::Basic;
    else if (arg == "--map-key") options.mapKey = value;
    else return usage();
  }
  if (options.dbPath.empty()) return usage();

  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  server::Server server(options);
  if (!server.start()) {
    std::fprintf(stderr, "orvane-server: cannot start on %s:%d with database %s: %s\n", options.host.c_str(),
                 options.port, options.dbPath.c_str(), server.error().c_str());
    return 1;
  }
  std::printf("orvane-server listening on http://%s:%d/orvn/\n", options.host.c_str(), server.port());
  std::fflush(stdout);
  while (!gStop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  server.stop();
  std::printf("orvane-server stopped\n");
  return 0;
}
