#pragma once
// One common refuelling address of the customer.
// Fields only: strings are null when the reply lacks them, numbers 0.

#include <QString>

#include "model/DataModel.h"

class AddressModel : public DataModel {
 public:
  ~AddressModel() override;

  QString create_time;
  QString user_code;
  float latitude = 0;
  float longitude = 0;
  QString remark;
  qint64 addressId = 0;
  QString addr;
  qint64 isdel = 0;
};
