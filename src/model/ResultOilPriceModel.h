#pragma once
// The outcome of the fuel price request; return_data is null after a refusal.

#include <QString>
#include <memory>

#include "model/OilPriceModel.h"

class ResultOilPriceModel {
 public:
  qint64 return_code = 0;
  QString return_info;
  std::shared_ptr<OilPriceModel> return_data;
};
