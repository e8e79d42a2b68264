#pragma once
// The customer's coupons. Both operations answer under "QueryMyCoupon".
// Request singleton: every operation starts its request and returns its id
// at once; the outcome comes later as <Name>Finished / <Name>Failed on the
// default notification centre (see DALRequest).

#include <QByteArray>
#include <QString>

#include "http/HttpClient.h"

#include "net/Operation.h"

class ResultArrayModel;

class CouponDAL {
 public:
  // A customer's coupons in a state ("0" unused, "1" used, "3" expired).
  struct CouponQuery {
    QString user_code;
    QString state;
  };

  static CouponDAL* sharedManager();

  // Coupons in a state.
  quint64 queryMyCoupon(const CouponQuery& query);
  // Coupons usable now.
  quint64 queryMyUsefulCoupon(const QString& user_code);

  // The operations (see Operation): each is also the name it answers under.
  static constexpr OperationName<ResultArrayModel, &CouponDAL::queryMyCoupon> kQueryMyCoupon{"QueryMyCoupon"};
  static constexpr OperationName<ResultArrayModel, &CouponDAL::queryMyUsefulCoupon> kQueryMyUsefulCoupon{
      kQueryMyCoupon};

 private:
  // The GET and reply building shared by both operations.
  quint64 queryCoupon(const QString& url, const http::Params& parms);

  CouponDAL() = default;
};
