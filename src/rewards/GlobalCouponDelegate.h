#pragma once
// The coupon list's answer when it is used to pick (rows with a disclosure
// mark): the tapped coupon's title and code. The list closes itself right
// after telling.

#include <QString>

#include "ui/views/WeakDelegate.h"

class GlobalCouponDelegate : public ui::WeakDelegate {
 public:
  virtual void selectCoupon(const QString& title, const QString& card_code) = 0;
};
