#include "RequestLog.h"

#include <QDateTime>

#include <cstdio>

namespace server {

bool RequestLog::isSecret(const std::string& key) {
  return key == "pwd" || key == "new_pwd" || key == "valid_code" || key == "msg_id";
}

std::string RequestLog::maskedQuery(const httplib::Params& params) {
  std::string out;
  for (const auto& [key, value] : params) {
    if (!out.empty()) out += '&';
    out += key + '=' + (isSecret(key) ? std::string("***") : value);
  }
  // Keep one request on one line whatever the values hold.
  std::string flat;
  for (char c : out) {
    if (c == '\n') flat += "\\n";
    else if (c == '\r') flat += "\\r";
    else flat += c;
  }
  return flat;
}

std::string RequestLog::line(const Entry& e) {
  const std::string time = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss").toStdString();
  return time + ' ' + e.method + ' ' + e.path + (e.query.empty() ? "" : "?" + e.query) + ' ' + std::to_string(e.status);
}

void RequestLog::record(const httplib::Request& req, const httplib::Response& res) {
  Entry entry{req.method, req.path, maskedQuery(req.params), res.status};
  std::lock_guard lock(mutex_);
  if (print_) {
    const std::string text = line(entry);
    std::fprintf(stdout, "%s\n", text.c_str());
    std::fflush(stdout);
  }
  entries_.push_back(std::move(entry));
  if (entries_.size() > kKept) entries_.pop_front();
}

std::vector<RequestLog::Entry> RequestLog::entries() const {
  std::lock_guard lock(mutex_);
  return {entries_.begin(), entries_.end()};
}

}  // namespace server
