#pragma once
// One entry of the gold-bean history.
// Fields only: strings are null when the reply lacks them, numbers 0.

#include <QString>

#include "model/DataModel.h"

class GoldBeanModel : public DataModel {
 public:
  ~GoldBeanModel() override;

  QString main_code;
  QString create_time;
  qint64 bead_id = 0;
  QString source;
  qint64 source_id = 0;
  qint64 bean = 0;
};
