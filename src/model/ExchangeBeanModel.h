#pragma once
// One past exchange of gold beans for points.
// Fields only: strings are null when the reply lacks them, numbers 0.

#include <QString>

#include "model/DataModel.h"

class ExchangeBeanModel : public DataModel {
 public:
  ~ExchangeBeanModel() override;

  QString create_time;
  qint64 integral = 0;
  qint64 bean = 0;
};
