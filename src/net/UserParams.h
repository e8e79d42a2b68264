#pragma once
// Parameter pairs several operations share, named so that two texts of the
// same type cannot be passed the wrong way round.

#include <QString>

// One page ("%d" from 1) of one customer's list: "user_code" and "page".
struct UserPage {
  QString user_code;
  QString page;
};

// One of a customer's orders: "order_code" and "user_code".
struct UserOrder {
  QString order_code;
  QString user_code;
};
