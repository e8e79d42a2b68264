#pragma once
// Gold beans and points: balances, histories, exchange. The two histories
// answer under "QueryBeanIntegralDetail", the exchange under "ExchangeBeanIntegral".
// Request singleton: every operation starts its request and returns its id
// at once; the outcome comes later as <Name>Finished / <Name>Failed on the
// default notification centre (see DALRequest).

#include <QByteArray>
#include <QString>

#include "net/Operation.h"
#include "net/UserParams.h"

class ResultArrayModel;
class ResultModel;

class GoldBeanIntegralDAL {
 public:
  // An exchange of a customer's beans ("%ld") for points.
  struct Exchange {
    QString user_code;
    QString golden_bean;
  };

  static GoldBeanIntegralDAL* sharedManager();

  // Balances; return_info is "beans,points".
  quint64 getBeanIntegral(const QString& user_code);
  // One page of the bean history.
  quint64 queryBeanDetail(const UserPage& page);
  // One page of the points history.
  quint64 queryIntegralDetail(const UserPage& page);
  // Exchanges beans for points.
  quint64 exchangeIntegralBean(const Exchange& exchange);
  // One page of past exchanges.
  quint64 queryExchangeBean(const UserPage& page);

  // The name both histories answer under.
  static constexpr ReplyName<ResultArrayModel> kQueryBeanIntegralDetail{"QueryBeanIntegralDetail"};
  // The operations (see Operation): each is also the name it answers under.
  static constexpr OperationName<ResultModel, &GoldBeanIntegralDAL::getBeanIntegral> kGetBeanIntegral{
      "GetBeanIntegral"};
  static constexpr OperationName<ResultArrayModel, &GoldBeanIntegralDAL::queryBeanDetail> kQueryBeanDetail{
      kQueryBeanIntegralDetail};
  static constexpr OperationName<ResultArrayModel, &GoldBeanIntegralDAL::queryIntegralDetail> kQueryIntegralDetail{
      kQueryBeanIntegralDetail};
  static constexpr OperationName<ResultModel, &GoldBeanIntegralDAL::exchangeIntegralBean> kExchangeBeanIntegral{
      "ExchangeBeanIntegral"};
  static constexpr OperationName<ResultArrayModel, &GoldBeanIntegralDAL::queryExchangeBean> kQueryExchangeBean{
      "QueryExchangeBean"};

 private:
  GoldBeanIntegralDAL() = default;
};
