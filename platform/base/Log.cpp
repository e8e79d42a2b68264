/*
 * Writes each line to standard error and then passes it to every registered sink. The sink map and
 * the id counter are shared under one mutex, and ids start at 1.
 */
#include "base/Log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace base {

namespace {
std::mutex g_mutex;
std::map<int, std::function<void(const QString&)>>& sinks() {
  static std::map<int, std::function<void(const QString&)>> s;
  return s;
}
int g_nextId = 1;
}  // namespace

void log(const QString& line) {
  std::map<int, std::function<void(const QString&)>> copy;
  {
    std::lock_guard lock(g_mutex);
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    std::fflush(stderr);
    // The sinks are copied under the lock and called after it is released, so a sink may log, add
    // or remove sinks without deadlock; a sink removed meanwhile still gets this line.
    copy = sinks();
  }
  for (auto& [id, sink] : copy) sink(line);
}

int addLogSink(std::function<void(const QString&)> sink) {
  std::lock_guard lock(g_mutex);
  const int id = g_nextId++;
  sinks().emplace(id, std::move(sink));
  return id;
}

void removeLogSink(int id) {
  std::lock_guard lock(g_mutex);
  sinks().erase(id);
}

}  // namespace base
