#pragma once
// The requests the server received, with secret values masked, kept for the
// admin surface and printed one line each when logging is on. The admin's list
// shows no customer code (the credential of most operations), whatever the key
// that carries it. The printed line names no customer either: phone numbers
// show their last four digits only, customer codes, the map key and device
// addresses not at all; a value shaped like a customer code or a phone number
// is hidden so under any key (an invitation's code, a remark holding a number).
#include <httplib.h>

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace server {

class RequestLog {
 public:
  struct Entry {
    std::string method;
    std::string path;
    std::string query;   // decoded pairs "k=v" joined by "&", secrets as "***"
    int status = 0;
    std::string listed;  // the query as the admin lists it: customer codes as "***" too
  };

  explicit RequestLog(bool print = false) : print_(print) {}
  void setPrint(bool print) { print_ = print; }
  void record(const httplib::Request& req, const httplib::Response& res);
  // A line of the server's own (printed when printing is on; control
  // characters escaped).
  void note(const std::string& text);
  std::vector<Entry> entries() const;

  static bool isSecret(const std::string& key);
  // "U" and 4 to 12 capital letters or digits (the demo's "U1001", a new
  // customer's "U8K2M9Q4T7XZ1"), spaces around it ignored.
  static bool isCustomerCode(const std::string& value);
  // A mainland mobile number: 11 digits from 1, with or without +86 / 86 /
  // 0086 before it, spaces and dashes between the digits ignored.
  static bool isPhoneNumber(const std::string& value);
  static std::string maskedQuery(const httplib::Params& params);
  // The query as the admin lists it: secrets and customer codes as "***".
  static std::string listedQuery(const httplib::Params& params);
  // The query as the printed line shows it.
  static std::string printedQuery(const httplib::Params& params);
  // All but the last four characters as "*": "*******5678".
  static std::string maskedPhone(const std::string& phone);
  static std::string line(const Entry& entry);
  // Control characters as \n, \r, \t or \xNN, so that one value stays on one
  // line and cannot move the terminal's cursor; every byte that is not part of
  // well-formed UTF-8 as \xNN too (valid text, Chinese included, as it is).
  static std::string escaped(const std::string& text);

 private:
  static constexpr size_t kKept = 2000;
  mutable std::mutex mutex_;
  std::deque<Entry> entries_;
  bool print_;
};

}  // namespace server
