#pragma once
// One coupon of the customer; logo_url is a full image URL.
// Fields only: strings are null when the reply lacks them, numbers 0.

#include <QString>

#include "model/DataModel.h"

class CouponModel : public DataModel {
 public:
  ~CouponModel() override;

  QString begin_time;
  QString end_time;
  QString title;
  QString code;
  QString create_time;
  QString logo_url;
};
