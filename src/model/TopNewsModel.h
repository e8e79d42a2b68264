#pragma once
// One headline of the home page's news ticker.
// Fields only: strings are null when the reply lacks them, numbers 0.

#include <QString>

#include "model/DataModel.h"

class TopNewsModel : public DataModel {
 public:
  ~TopNewsModel() override;

  QString code;
  QString create_time;
  QString title;
  qint64 is_top = 0;
};
