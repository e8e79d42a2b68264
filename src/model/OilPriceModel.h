#pragma once
// Today's fuel price, with the optional sale window.
// Fields only: strings are null when the reply lacks them, numbers 0.

#include <QString>

#include "model/DataModel.h"

class OilPriceModel : public DataModel {
 public:
  ~OilPriceModel() override;

  float sale_price = 0;
  float market_price = 0;
  QString create_time;
  float now_price = 0;
  QString code;
  QString sale_start_date;
  QString sale_end_date;
  qint64 free_turntables = 0;
};
