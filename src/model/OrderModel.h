/*
 * Holds one order's fields as read from a reply, keeping state, order_type and discount_type as
 * raw numbers, with accessors that cast them to the OrderKinds enums.
 */
#pragma once
// One refuel order of the customer.
// Fields only: strings are null when the reply lacks them, numbers 0.

#include <QString>

#include "model/DataModel.h"
#include "model/OrderKinds.h"

class OrderModel : public DataModel {
 public:
  ~OrderModel() override;

  QString phone;
  double cash_total = 0;
  QString remark;
  QString person_name;
  QString user_code;
  // Raw OrderState number; a value the enum does not name, such as 5, passes through orderState()
  // unchanged.
  qint64 state = 0;
  double bean_total = 0;
  QString addr;
  QString order_time;
  qint64 discount_type = 0;
  QString discount_code;
  qint64 isdel = 0;
  QString driver_code;
  QString longitude;
  QString latitude;
  QString refund_user;
  double card_total = 0;
  double order_total = 0;
  QString refund_time;
  QString code;
  QString pay_time;
  QString trade_type;
  double discount_total = 0;
  qint64 tanker_id = 0;
  double order_grades = 0;
  QString oil_time;
  QString create_time;
  double oil_liter = 0;
  double oil_price = 0;
  // Raw OrderType number, 0 for refuel now and 1 for booked; orderType() casts it without any
  // check.
  qint64 order_type = 0;
  QString driver_name;
  QString car_num;
  QString driver_phone;
  QString taking_time;
  QString default_name;
  QString default_phone;
  qint64 close_identity = 0;
  QString close_time;

  // The numbers above as what they mean.
  OrderState orderState() const { return static_cast<OrderState>(state); }
  OrderType orderType() const { return static_cast<OrderType>(order_type); }
  DiscountType discountType() const { return static_cast<DiscountType>(discount_type); }
};
