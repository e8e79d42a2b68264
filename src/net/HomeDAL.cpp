/*
 * Starts the two home-page GETs of the HomeDAL singleton. Each sends no parameters and returns
 * DALRequest's request id at once. Each also hands DALRequest a parser that later turns the reply
 * into a ResultArrayModel of one record type, boxed in std::any.
 */
#include "net/HomeDAL.h"

#include "net/DALRequest.h"
#include "net/RecordReader.h"
#include "net/ReplyParser.h"
#include "net/ServerConfig.h"
#include "model/SliderImgModel.h"
#include "model/TopNewsModel.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Each array element that is an object fills one SliderImgModel through RecordReader's table for
// it.
std::any querySliderImgResult(const http::JsonTree::Value& reply) {
  return ReplyParser::list<SliderImgModel>(reply, [](auto& r, const auto& o) { RecordReader::fill(r, o); });
}

std::any queryTopNewsResult(const http::JsonTree::Value& reply) {
  return ReplyParser::list<TopNewsModel>(reply, [](auto& r, const auto& o) { RecordReader::fill(r, o); });
}

}  // namespace

HomeDAL* HomeDAL::sharedManager() {
  static HomeDAL* const instance = new HomeDAL();  // made once, thread-safe
  return instance;
}

quint64 HomeDAL::querySliderImg() {
  return DALRequest::get(ServerConfig::urlFor(u"phonec_queryAdvList.do"_s), {}, kQuerySliderImg.operation(),
                         querySliderImgResult);
}

quint64 HomeDAL::queryTopNews() {
  return DALRequest::get(ServerConfig::urlFor(u"phonec_queryTopContentList.do"_s), {}, kQueryTopNews.operation(),
                         queryTopNewsResult);
}
