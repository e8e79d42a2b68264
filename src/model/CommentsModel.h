#pragma once
// One rating of an order as the server keeps it; cover and person_name
// come with the public ratings only, cover as a full image URL.
// Fields only: strings are null when the reply lacks them, numbers 0.

#include <QString>

#include "model/DataModel.h"

class CommentsModel : public DataModel {
 public:
  ~CommentsModel() override;

  QString notes;
  QString create_time;
  float global_service = 0;
  float oils_service = 0;
  float send_service = 0;
  QString pic_name1;
  QString pic_name2;
  QString pic_name3;
  QString cover;
  QString person_name;
};
