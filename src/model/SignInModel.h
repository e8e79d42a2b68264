#pragma once
// One day of the customer's sign-in record.
// Fields only: strings are null when the reply lacks them, numbers 0.

#include <QString>

#include "model/DataModel.h"

class SignInModel : public DataModel {
 public:
  ~SignInModel() override;

  QString main_code;
  qint64 integral = 0;
  QString create_time;
};
