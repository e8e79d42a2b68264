#pragma once
// One incoming operation as its handler sees it: parameters as text (missing
// ones read as the empty string), the peer's view of our base URL, and the
// shared context.
#include <httplib.h>

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace server {
struct Context;

class Call {
 public:
  Call(const httplib::Request& request, Context& context) : request_(request), context_(context) {}

  QString text(const char* key) const;
  bool has(const char* key) const { return request_.has_param(key); }
  // "page" as a page number from 1; empty when it is not a positive integer.
  std::optional<int> page() const;
  // "http://<host the client used>/orvn/".
  QString baseUrl() const;
  QString imageUrl(const QString& fileName) const { return baseUrl() + "img_small/" + fileName; }

  // Work on files that must follow the operation's transaction: `done` runs
  // once it has committed, `undone` once it has been rolled back (a refused
  // commit or an operation that only reads never runs `done`).
  void afterCommit(std::function<void()> done) const { committed_.push_back(std::move(done)); }
  void afterRollback(std::function<void()> undone) const { rolledBack_.push_back(std::move(undone)); }
  // Runs the work registered for the transaction's outcome (Router only).
  void finish(bool committed) const;

  const httplib::Request& request() const { return request_; }
  Context& context() const { return context_; }

  static constexpr int kPageSize = 10;

 private:
  const httplib::Request& request_;
  Context& context_;
  mutable std::vector<std::function<void()>> committed_;
  mutable std::vector<std::function<void()>> rolledBack_;
};

}  // namespace server
