#pragma once
// Today's fuel price, for a customer or for nobody (logged out).
// Request singleton: every operation starts its request and returns its id
// at once; the outcome comes later as GetOilPriceFinished (a
// ResultOilPriceModel) or GetOilPriceFailed on the default notification centre.

#include <QString>

#include "http/HttpClient.h"

#include "net/Operation.h"

class ResultOilPriceModel;

class OilDAL {
 public:
  static OilDAL* sharedManager();

  // Without a user code (null, empty or blank) asks "phonec_getOilPrice.do"
  // with no query; otherwise "phonec_getOilPrice2.do" with "user_code".
  quint64 getOilPrice(const QString& user_code);

  // The operations (see Operation): each is also the name it answers under.
  static constexpr OperationName<ResultOilPriceModel, &OilDAL::getOilPrice> kGetOilPrice{"GetOilPrice"};

 private:
  // The GET and reply building shared by both endpoints.
  quint64 getOilPriceAt(const QString& url, const http::Params& parms);

  OilDAL() = default;
};
