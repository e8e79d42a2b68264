#pragma once
// The outcome of login or registration; return_data is null after a refusal.

#include <QString>
#include <memory>

#include "model/UserModel.h"

class ResultUserModel {
 public:
  qint64 return_code = 0;
  QString return_info;
  std::shared_ptr<UserModel> return_data;
};
