#pragma once
// Told by the coupon picker which coupon the customer tapped: its title and
// its code (sent as the order's card code). The picker closes itself right
// after telling.

#include <QString>

#include "ui/views/WeakDelegate.h"

class MyCouponDelegate : public ui::WeakDelegate {
 public:
  virtual void selectCoupon(const QString& title, const QString& card_code) = 0;
};
