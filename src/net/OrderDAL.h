#pragma once
// Refuel orders: place, list by state, cancel.
// Request singleton: every operation starts its request and returns its id
// at once; the outcome comes later as <Name>Finished / <Name>Failed on the
// default notification centre (see DALRequest).

#include <QByteArray>
#include <QString>

#include "net/Coordinate.h"
#include "net/Operation.h"
#include "net/UserParams.h"

class ResultArrayModel;
class ResultModel;

class OrderDAL {
 public:
  // An order as it is placed; every field goes out under its own name, the
  // place as "lat" and "lng".
  struct NewOrder {
    QString order_code;  // a new client-made code (TimeStamps::getRandoms)
    QString type;
    QString time;
    QString addr;
    Coordinate place;
    QString user_code;
    QString remark;
    QString discount_type;
    QString card_code;
  };
  // One page ("%d" from 1) of a customer's orders in a state filter ("-1",
  // "3", "4", "6").
  struct OrderPage {
    QString user_code;
    QString state;
    QString page;
  };

  static OrderDAL* sharedManager();

  // Places an order.
  quint64 preOrder(const NewOrder& order);
  // One page of orders in a state filter.
  quint64 queryOrder(const OrderPage& page);
  // Cancels the order with the given code.
  quint64 closeOrder(const UserOrder& order);

  // The operations (see Operation): each is also the name it answers under.
  static constexpr OperationName<ResultModel, &OrderDAL::preOrder> kPreOrder{"PreOrder"};
  static constexpr OperationName<ResultArrayModel, &OrderDAL::queryOrder> kQueryOrder{"QueryOrder"};
  static constexpr OperationName<ResultModel, &OrderDAL::closeOrder> kCloseOrder{"CloseOrder"};

 private:
  OrderDAL() = default;
};
