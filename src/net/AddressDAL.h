#pragma once
// The customer's common addresses. The change answers under "ChangeAddress".
// Request singleton: every operation starts its request and returns its id
// at once; the outcome comes later as <Name>Finished / <Name>Failed on the
// default notification centre (see DALRequest).

#include <QByteArray>
#include <QString>

#include "net/Coordinate.h"
#include "net/Operation.h"

class ResultArrayModel;
class ResultModel;

class AddressDAL {
 public:
  // A common address as it is sent: the place as "%f" texts ("lat", "lng"),
  // the remark may be empty.
  struct Address {
    QString user_code;
    Coordinate place;
    QString addr;
    QString remark;
  };
  // An address to delete: its owner and the "%ld" text of its addressId.
  struct AddressKey {
    QString user_code;
    QString addr_id;
  };

  static AddressDAL* sharedManager();

  // Adds an address.
  quint64 addNewAddress(const Address& address);
  // All common addresses.
  quint64 queryMyAddress(const QString& user_code);
  // Deletes an address.
  quint64 delAddress(const AddressKey& key);
  // Changes the address `addr_id`; the id goes out as "id".
  quint64 resetAddress(const QString& addr_id, const Address& address);

  // The operations (see Operation): each is also the name it answers under.
  static constexpr OperationName<ResultModel, &AddressDAL::addNewAddress> kAddNewAddress{"AddNewAddress"};
  static constexpr OperationName<ResultArrayModel, &AddressDAL::queryMyAddress> kQueryMyAddress{"QueryMyAddress"};
  static constexpr OperationName<ResultModel, &AddressDAL::delAddress> kDelAddress{"DelAddress"};
  static constexpr OperationName<ResultModel, &AddressDAL::resetAddress> kChangeAddress{"ChangeAddress"};

 private:
  AddressDAL() = default;
};
