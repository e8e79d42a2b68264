#pragma once
// The customer's account as the login and registration replies describe it.
// Fields only: strings are null when the reply lacks them, numbers 0.

#include <QString>

#include "model/DataModel.h"

class UserModel : public DataModel {
 public:
  ~UserModel() override;

  QString cover;
  QString phone;
  QString pwd;
  QString person_name;
  QString login_name;
  QString user_code;
  qint64 integral = 0;
  qint64 balance = 0;
  qint64 bean = 0;
  qint64 rank = 0;
};
