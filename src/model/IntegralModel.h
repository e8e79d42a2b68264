#pragma once
// One entry of the points history.
// Fields only: strings are null when the reply lacks them, numbers 0.

#include <QString>

#include "model/DataModel.h"

class IntegralModel : public DataModel {
 public:
  ~IntegralModel() override;

  QString main_code;
  QString create_time;
  qint64 integral = 0;
  QString source;
  qint64 source_id = 0;
  qint64 integral_id = 0;
};
