#pragma once
// The home page: adverts and top news.
// Request singleton: every operation starts its request and returns its id
// at once; the outcome comes later as <Name>Finished / <Name>Failed on the
// default notification centre (see DALRequest).

#include <QByteArray>
#include <QString>

#include "net/Operation.h"

class ResultArrayModel;

class HomeDAL {
 public:
  static HomeDAL* sharedManager();

  // All adverts.
  quint64 querySliderImg();
  // Top news.
  quint64 queryTopNews();

  // The operations (see Operation): each is also the name it answers under.
  static constexpr OperationName<ResultArrayModel, &HomeDAL::querySliderImg> kQuerySliderImg{"QuerySliderImg"};
  static constexpr OperationName<ResultArrayModel, &HomeDAL::queryTopNews> kQueryTopNews{"QueryTopNews"};

 private:
  HomeDAL() = default;
};
