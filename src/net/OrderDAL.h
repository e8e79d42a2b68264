#pragma once
// Refuel orders: place, list by state, cancel.
// Request singleton: every operation starts its request and returns its id
// at once; the outcome comes later as <Name>Finished / <Name>Failed on the
// default notification centre (see DALRequest).

#include <QByteArray>
#include <QString>

#include "net/ReplyName.h"

class ResultArrayModel;
class ResultModel;

class OrderDAL {
 public:
  // Names under which the operations answer.
  static constexpr ReplyName<ResultModel> kPreOrder{"PreOrder"};
  static constexpr ReplyName<ResultArrayModel> kQueryOrder{"QueryOrder"};
  static constexpr ReplyName<ResultModel> kCloseOrder{"CloseOrder"};

  static OrderDAL* sharedManager();

  // Places an order; `order_code` is a new client-made code (MyUtil::getRandoms).
  quint64 preOrder(const QString& order_code, const QString& type, const QString& time, const QString& addr,
                   const QString& lat, const QString& lng, const QString& user_code, const QString& remark,
                   const QString& discount_type, const QString& card_code);
  // One page ("%d" from 1) of orders in a state filter ("-1", "3", "4", "6").
  quint64 queryOrder(const QString& state, const QString& page, const QString& user_code);
  // Cancels the order with the given code.
  quint64 closeOrder(const QString& order_code, const QString& user_code);

 private:
  OrderDAL() = default;
};
