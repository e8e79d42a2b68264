#pragma once
// The home page: adverts and top news.
// Request singleton: every operation starts its request and returns its id
// at once; the outcome comes later as <Name>Finished / <Name>Failed on the
// default notification centre (see DALRequest).

#include <QByteArray>
#include <QString>

#include "net/ReplyName.h"

class ResultArrayModel;

class HomeDAL {
 public:
  // Names under which the operations answer.
  static constexpr ReplyName<ResultArrayModel> kQuerySliderImg{"QuerySliderImg"};
  static constexpr ReplyName<ResultArrayModel> kQueryTopNews{"QueryTopNews"};

  static HomeDAL* sharedManager();

  // All adverts.
  quint64 querySliderImg();
  // Top news.
  quint64 queryTopNews();

 private:
  HomeDAL() = default;
};
