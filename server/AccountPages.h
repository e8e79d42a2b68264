#pragma once
// The customer's own web pages: the points shop, his shop exchange records, his
// stored-value card and his invitation code. Each answers a whole HTML page for
// the customer named by "user_code".
#include <QString>

namespace server {
class Call;

class AccountPages {
 public:
  static QString shop(const Call& call);
  static QString exchangeRecords(const Call& call);
  static QString storedValueCard(const Call& call);
  static QString invite(const Call& call);

  // "138****0005": a phone number with its middle four digits hidden.
  static QString maskedPhone(const QString& phone);
};

}  // namespace server
