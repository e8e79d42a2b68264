#pragma once
// One advert of the home page's carousel; cover is the image's full URL.
// Fields only: strings are null when the reply lacks them, numbers 0.

#include <QString>

#include "model/DataModel.h"

class SliderImgModel : public DataModel {
 public:
  ~SliderImgModel() override;

  qint64 jump_way = 0;
  QString title;
  QString url;
  QString cover;
  QString create_time;
};
