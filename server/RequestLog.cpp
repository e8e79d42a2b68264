#include "RequestLog.h"

#include <QDateTime>

#include "Clock.h"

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
  return escaped(out);
}

std::string RequestLog::maskedPhone(const std::string& phone) {
  const QString text = QString::fromStdString(phone);
  const qsizetype hidden = std::max<qsizetype>(0, text.size() - 4);
  return (QString(hidden, QLatin1Char('*')) + text.right(4)).toStdString();
}

std::string RequestLog::printedQuery(const httplib::Params& params) {
  std::string out;
  for (const auto& [key, value] : params) {
    if (!out.empty()) out += '&';
    std::string shown = value;
    // The customer's code is the credential of most operations: hidden as the
    // app's own request log hides it.
    if (isSecret(key) || key == "key" || key == "device_ip" || key == "user_code") shown = "***";
    else if (key == "phone" || key == "login_name") shown = maskedPhone(value);
    out += key + '=' + shown;
  }
  return escaped(out);
}

std::string RequestLog::escaped(const std::string& text) {
  static const char* kHex = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // C1 controls arrive as UTF-8 0xC2 0x80..0x9F.
    const bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c < 0x20 || c == 0x7F) {
      out += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
    } else if (c1) {
      const auto next = static_cast<unsigned char>(text[++i]);
      out += std::string("\\xc2\\x") + kHex[next >> 4] + kHex[next & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

void RequestLog::note(const std::string& text) {
  if (!print_) return;
  std::lock_guard lock(mutex_);
  std::fprintf(stdout, "%s\n", escaped(text).c_str());
  std::fflush(stdout);
}

std::string RequestLog::line(const Entry& e) {
  const std::string time = QDateTime::currentDateTimeUtc().toOffsetFromUtc(Clock::kUtcOffset).toString("yyyy-MM-dd HH:mm:ss").toStdString();
  return time + ' ' + e.method + ' ' + e.path + (e.query.empty() ? "" : "?" + e.query) + ' ' + std::to_string(e.status);
}

void RequestLog::record(const httplib::Request& req, const httplib::Response& res) {
  Entry entry{escaped(req.method), escaped(req.path), maskedQuery(req.params), res.status};
  std::lock_guard lock(mutex_);
  if (print_) {
    Entry printed = entry;
    printed.query = printedQuery(req.params);
    const std::string text = line(printed);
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
