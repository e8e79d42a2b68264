#pragma once
// Armed failures for tests: the next N operation replies fail in one chosen
// way. Thread-safe; a delay can be cut short by interrupt() when the server
// stops.
#include <QJsonValue>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace server {

class Faults {
 public:
  enum class Kind {
    None,
    Delay,       // no answer for the armed number of seconds, then the normal reply
    Http500,     // status 500
    Html,        // an HTML page with content type text/html
    Empty,       // status 200, JSON content type, empty body
    Space,       // status 200, JSON content type, body " "
    NotJson,     // status 200, JSON content type, a body that is not JSON
    Nulls,       // the normal reply with every value replaced by null
    Strings,     // the normal reply with every number sent as a string
    NoEnvelope,  // a JSON array at the top level
  };
  struct Shot {
    Kind kind = Kind::None;
    int seconds = 0;
  };

  static std::optional<Kind> parse(const std::string& name);
  // Whether the operation still runs under this fault (false: the reply is
  // replaced before the operation touches any state).
  static bool operationRuns(Kind kind);

  void arm(Kind kind, int count, int seconds);
  void clear() { arm(Kind::None, 0, 0); }
  // Consumes one armed failure, or returns Kind::None.
  Shot take();
  int remaining() const;
  // Sleeps up to `seconds`; returns early when interrupt() or release() is called.
  void sleep(int seconds);
  // Wakes every sleeper, now and later (the server is stopping).
  void interrupt();
  // Wakes the replies held by a delay now; later ones are held as armed.
  void release();

  static QJsonValue nulled(const QJsonValue& value);
  static QJsonValue stringified(const QJsonValue& value);

 private:
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  Kind kind_ = Kind::None;
  int count_ = 0;
  int seconds_ = 0;
  bool interrupted_ = false;
  std::uint64_t releases_ = 0;
};

}  // namespace server
