/*
 * Records each request in a bounded in-memory list and optionally prints it. record builds the
 * stored query with secrets masked and a listed variant that also hides customer codes. When
 * printing is on, it prints a third form that also hides key and device_ip and masks phone
 * numbers. All three pass through escaped, which keeps valid UTF-8 and writes control and
 * malformed bytes as escapes. One mutex guards the list and the printing, so lines from concurrent
 * requests do not interleave.
 */
#include "RequestLog.h"

#include <QDateTime>

#include "Clock.h"

#include <cctype>
#include <cstdio>

namespace server {
namespace {

std::string trimmed(const std::string& text) {
  // Only spaces and tabs are trimmed; an all-blank value becomes empty.
  const size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// The length of the well-formed UTF-8 sequence at text[i], 0 when the bytes
// there are none (a stray continuation byte, a sequence cut short, an overlong
// form, a surrogate, a code point beyond U+10FFFF).
size_t utf8Length(const std::string& text, size_t i) {
  // Reading past the end yields 0, which fails every continuation range below, so a sequence cut
  // short returns 0.
  const auto at = [&](size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u; };
  const unsigned c = at(0);
  if (c < 0x80) return 1;
  size_t length = 0;
  // Narrowed ranges: after E0 the second byte must be A0..BF (no overlong form), after ED 80..9F
  // (no surrogates), after F0 90..BF, after F4 80..8F (nothing above U+10FFFF); C0, C1 and F5..FF
  // never start a sequence.
  unsigned low = 0x80, high = 0xBF;  // the range of the second byte
  if (c >= 0xC2 && c <= 0xDF) length = 2;
  else if (c == 0xE0) length = 3, low = 0xA0;
  else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) length = 3;
  else if (c == 0xED) length = 3, high = 0x9F;
  else if (c == 0xF0) length = 4, low = 0x90;
  else if (c >= 0xF1 && c <= 0xF3) length = 4;
  else if (c == 0xF4) length = 4, high = 0x8F;
  else return 0;
  if (at(1) < low || at(1) > high) return 0;
  for (size_t k = 2; k < length; ++k)
    if (at(k) < 0x80 || at(k) > 0xBF) return 0;
  return length;
}

}  // namespace

bool RequestLog::isSecret(const std::string& key) {
  // These keys' values are masked in every form of the query, stored or printed.
  return key == "pwd" || key == "new_pwd" || key == "valid_code" || key == "msg_id";
}

bool RequestLog::isCustomerCode(const std::string& value) {
  const std::string code = trimmed(value);
  // After trimming, 5 to 13 characters from a capital U: "U1001" passes; "u1001", "U12" and
  // "U10-01" do not.
  if (code.size() < 5 || code.size() > 13 || code[0] != 'U') return false;
  for (size_t i = 1; i < code.size(); ++i) {
    const char c = code[i];
    if (!(c >= '0' && c <= '9') && !(c >= 'A' && c <= 'Z')) return false;
  }
  return true;
}

bool RequestLog::isPhoneNumber(const std::string& value) {
  const std::string text = trimmed(value);
  std::string digits;
  // A leading '+' is skipped once; a space or dash is accepted only between two digits, so "138
  // 1234-5678" passes while "138--1234" or "-138" fails.
  for (size_t i = text.rfind('+', 0) == 0 ? 1 : 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool digitNext = i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]));
    if (std::isdigit(c)) digits += static_cast<char>(c);
    else if ((c == ' ' || c == '-') && !digits.empty() && digitNext) continue;  // "138 1234-5678"
    else return false;
  }
  // "+86 138 1234 5678" gives digits "8613812345678": 13 = 2 + 11, prefix "86", then '1', so it is
  // a phone number; an 11-digit number from 1 matches with the empty prefix.
  for (const std::string prefix : {"", "86", "0086"})
    if (digits.size() == prefix.size() + 11 && digits.compare(0, prefix.size(), prefix) == 0 && digits[prefix.size()] == '1')
      return true;
  return false;
}

std::string RequestLog::maskedQuery(const httplib::Params& params) {
  std::string out;
  for (const auto& [key, value] : params) {
    if (!out.empty()) out += '&';
    // The stored query masks only secret keys; customer codes stay visible here and are hidden in
    // the listed form.
    out += key + '=' + (isSecret(key) ? std::string("***") : value);
  }
  // Keep one request on one line whatever the values hold.
  return escaped(out);
}

std::string RequestLog::listedQuery(const httplib::Params& params) {
  std::string out;
  for (const auto& [key, value] : params) {
    if (!out.empty()) out += '&';
    // user_code is hidden by key, and a code-shaped value under any other key is hidden too.
    const bool hidden = isSecret(key) || key == "user_code" || isCustomerCode(value);
    out += key + '=' + (hidden ? std::string("***") : value);
  }
  return escaped(out);
}

std::string RequestLog::maskedPhone(const std::string& phone) {
  const QString text = QString::fromStdString(phone);
  // Counts QString characters, not bytes; a value of 4 characters or fewer is shown whole:
  // "13812345678" becomes "*******5678", "1234" stays "1234".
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
    // Under any other key too: an invitation's code is a customer's code, and
    // a remark or a name may be a phone number.
    else if (isCustomerCode(value)) shown = "***";
    else if (isPhoneNumber(value)) shown = maskedPhone(trimmed(value));
    out += key + '=' + shown;
  }
  return escaped(out);
}

std::string RequestLog::escaped(const std::string& text) {
  static const char* kHex = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  // Writes one byte as \x with two lower-case hex digits, e.g. 0x1b as "\x1b".
  const auto hex = [&](unsigned char c) { out += std::string("\\x") + kHex[c >> 4] + kHex[c & 15]; };
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t length = utf8Length(text, i);
    // C1 controls arrive as UTF-8 0xC2 0x80..0x9F.
    const bool c1 = length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c < 0x20 || c == 0x7F) hex(c);
    else if (length == 0) hex(c);  // not UTF-8: the byte alone, and on from the next
    else if (c1) {
      hex(c);
      hex(static_cast<unsigned char>(text[i + 1]));
    } else {
      out.append(text, i, length);
    }
    // Always advances by at least one byte, so the loop ends on any input.
    i += length == 0 ? 1 : length;
  }
  return out;
}

void RequestLog::note(const std::string& text) {
  // The text is escaped too, so a note cannot break the one-line-per-entry output.
  if (!print_) return;
  std::lock_guard lock(mutex_);
  std::fprintf(stdout, "%s\n", escaped(text).c_str());
  std::fflush(stdout);
}

std::string RequestLog::line(const Entry& e) {
  // Uses the real current time shifted to Clock::kUtcOffset, not the service's adjustable clock.
  const std::string time = QDateTime::currentDateTimeUtc().toOffsetFromUtc(Clock::kUtcOffset).toString("yyyy-MM-dd HH:mm:ss").toStdString();
  return time + ' ' + e.method + ' ' + e.path + (e.query.empty() ? "" : "?" + e.query) + ' ' + std::to_string(e.status);
}

void RequestLog::record(const httplib::Request& req, const httplib::Response& res) {
  // The masked forms are built before taking the lock to keep the locked section short.
  Entry entry{escaped(req.method), escaped(req.path), maskedQuery(req.params), res.status, listedQuery(req.params)};
  std::lock_guard lock(mutex_);
  if (print_) {
    // Only the printed copy gets the printed query; the stored entry keeps the masked query and
    // listed form.
    Entry printed = entry;
    printed.query = printedQuery(req.params);
    const std::string text = line(printed);
    std::fprintf(stdout, "%s\n", text.c_str());
    std::fflush(stdout);
  }
  entries_.push_back(std::move(entry));
  // Keeps the newest kKept (2000) entries, dropping the oldest one per new request beyond that.
  if (entries_.size() > kKept) entries_.pop_front();
}

std::vector<RequestLog::Entry> RequestLog::entries() const {
  std::lock_guard lock(mutex_);
  // Returns a copy made under the lock, so callers can read it while new requests are recorded.
  return {entries_.begin(), entries_.end()};
}

}  // namespace server
