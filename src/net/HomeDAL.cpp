#include "net/HomeDAL.h"

#include "base/Dispatch.h"
#include "net/DALRequest.h"
#include "net/RecordReader.h"
#include "net/ReplyParser.h"
#include "net/ServerConfig.h"
#include "model/SliderImgModel.h"
#include "model/TopNewsModel.h"

HomeDAL* HomeDAL::sharedManager() {
  static base::Once once;
  static HomeDAL* instance = nullptr;
  once.call([] { instance = new HomeDAL(); });
  return instance;
}

quint64 HomeDAL::querySliderImg() {
  return DALRequest::get(ServerConfig::urlFor(QStringLiteral("phonec_queryAdvList.do")), {}, QStringLiteral("QuerySliderImg"),
                         [](const QJsonObject& reply) { return std::any(ReplyParser::list<SliderImgModel>(reply, [](auto& r, const QJsonObject& o) { RecordReader::fill(r, o); })); });
}

quint64 HomeDAL::queryTopNews() {
  return DALRequest::get(ServerConfig::urlFor(QStringLiteral("phonec_queryTopContentList.do")), {}, QStringLiteral("QueryTopNews"),
                         [](const QJsonObject& reply) { return std::any(ReplyParser::list<TopNewsModel>(reply, [](auto& r, const QJsonObject& o) { RecordReader::fill(r, o); })); });
}
