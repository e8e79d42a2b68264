#pragma once
// The customer's coupons. Both operations answer under "QueryMyCoupon".
// Request singleton: every operation starts its request and returns its id
// at once; the outcome comes later as <Name>Finished / <Name>Failed on the
// default notification centre (see DALRequest).

#include <QByteArray>
#include <QString>

#include "http/HttpClient.h"

#include "net/ReplyName.h"

class ResultArrayModel;

class CouponDAL {
 public:
  // Names under which the operations answer.
  static constexpr ReplyName<ResultArrayModel> kQueryMyCoupon{"QueryMyCoupon"};

  static CouponDAL* sharedManager();

  // Coupons in a state ("0" unused, "1" used, "3" expired).
  quint64 queryMyCoupon(const QString& user_code, const QString& state);
  // Coupons usable now.
  quint64 queryMyUsefulCoupon(const QString& user_code);

 private:
  // The GET and reply building shared by both operations.
  quint64 queryCoupon(const QString& url, const http::Params& parms);

  CouponDAL() = default;
};
