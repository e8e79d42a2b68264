#pragma once
// The customer's common addresses. The change answers under "ChangeAddress".
// Request singleton: every operation starts its request and returns its id
// at once; the outcome comes later as <Name>Finished / <Name>Failed on the
// default notification centre (see DALRequest).

#include <QByteArray>
#include <QString>

#include "net/ReplyName.h"

class ResultArrayModel;
class ResultModel;

class AddressDAL {
 public:
  // Names under which the operations answer.
  static constexpr ReplyName<ResultModel> kAddNewAddress{"AddNewAddress"};
  static constexpr ReplyName<ResultArrayModel> kQueryMyAddress{"QueryMyAddress"};
  static constexpr ReplyName<ResultModel> kDelAddress{"DelAddress"};
  static constexpr ReplyName<ResultModel> kChangeAddress{"ChangeAddress"};

  static AddressDAL* sharedManager();

  // Adds an address; coordinates as "%f" texts, remark may be empty.
  quint64 addNewAddress(const QString& user_code, const QString& lng, const QString& lat, const QString& addr,
                        const QString& remark);
  // All common addresses.
  quint64 queryMyAddress(const QString& user_code);
  // Deletes an address; `addr_id` is the "%ld" text of its addressId.
  quint64 delAddress(const QString& user_code, const QString& addr_id);
  // Changes an address; its id goes out as "id".
  quint64 resetAddress(const QString& user_code, const QString& addr_id, const QString& lng, const QString& lat,
                       const QString& addr, const QString& remark);

 private:
  AddressDAL() = default;
};
