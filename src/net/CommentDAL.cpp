/*
 * Sends rating requests: three GETs and one multipart photo upload, all through DALRequest. The
 * two rating queries build different records. One order's rating becomes a single CommentsModel
 * inside a ResultCommentModel, and the public feed becomes a list of CommentsModel. RecordReader
 * fills them with the flag false and true. Both queries answer under "QueryComment", so a screen
 * must match the request id before treating the record as one class or the other.
 */
#include "net/CommentDAL.h"

#include "net/DALRequest.h"
#include "net/RecordReader.h"
#include "net/ReplyParser.h"
#include "net/ServerConfig.h"
#include "model/ResultCommentModel.h"
#include "model/CommentsModel.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::any queryCommentByOrderCodeResult(const http::JsonTree::Value& reply) {
  return ReplyParser::single<ResultCommentModel, CommentsModel>(
      reply, [](CommentsModel& r, const auto& o) { RecordReader::fill(r, o, false); });
}

std::any queryCommentResult(const http::JsonTree::Value& reply) {
  return ReplyParser::list<CommentsModel>(
      reply, [](CommentsModel& r, const auto& o) { RecordReader::fill(r, o, true); });
}

}  // namespace

CommentDAL* CommentDAL::sharedManager() {
  static CommentDAL* const instance = new CommentDAL();  // made once, thread-safe
  return instance;
}

quint64 CommentDAL::makeComment(const Rating& rating) {
  // The request log shows notes as "***" and leaves out user_code. The three scores and
  // driver_code are logged as given.
  const http::Params params{
      {u"order_code"_s, rating.order_code},
      {u"send_service"_s, rating.send_service},
      {u"oils_service"_s, rating.oils_service},
      {u"global_service"_s, rating.global_service},
      {u"notes"_s, rating.notes},
      {u"driver_code"_s, rating.driver_code},
      {u"user_code"_s, rating.user_code},
  };
  return DALRequest::get(ServerConfig::urlFor(u"phonec_updateOrderRates.do"_s), params, kMakeComment.operation(), ReplyParser::plain);
}

quint64 CommentDAL::uploadCommentImg(const QByteArray& data, const QString& fileName) {
  // A null fileName is sent as an empty name. The upload's reply is logged with the upload's own
  // success and failure prefixes.
  return DALRequest::upload(ServerConfig::urlFor(u"phonec_updateOrderImg.do"_s), data, fileName, kUploadCommentImg.operation(),
                            ReplyParser::plain);
}

quint64 CommentDAL::queryCommentByOrderCode(const UserOrder& order) {
  const http::Params params{
      {u"user_code"_s, order.user_code},
      {u"order_code"_s, order.order_code},
  };
  return DALRequest::get(ServerConfig::urlFor(u"phonec_getOrderAppraise.do"_s), params, kQueryOrderComment.operation(),
                         queryCommentByOrderCodeResult);
}

quint64 CommentDAL::queryComment(const QString& page) {
  const http::Params params{
      {u"page"_s, page},
  };
  return DALRequest::get(ServerConfig::urlFor(u"phonec_queryAllOrderAppraise.do"_s), params, kQueryComment.operation(),
                         queryCommentResult);
}
