#include "net/CommentDAL.h"

#include "base/Dispatch.h"
#include "net/DALRequest.h"
#include "net/RecordReader.h"
#include "net/ReplyParser.h"
#include "net/ServerConfig.h"
#include "model/ResultCommentModel.h"
#include "model/CommentsModel.h"

CommentDAL* CommentDAL::sharedManager() {
  static base::Once once;
  static CommentDAL* instance = nullptr;
  once.call([] { instance = new CommentDAL(); });
  return instance;
}

quint64 CommentDAL::makeComment(const QString& order_code, const QString& send_service, const QString& oils_service, const QString& global_service, const QString& notes, const QString& driver_code, const QString& user_code) {
  return DALRequest::get(ServerConfig::urlFor(QStringLiteral("phonec_updateOrderRates.do")), {{QStringLiteral("order_code"), order_code}, {QStringLiteral("send_service"), send_service}, {QStringLiteral("oils_service"), oils_service}, {QStringLiteral("global_service"), global_service}, {QStringLiteral("notes"), notes}, {QStringLiteral("driver_code"), driver_code}, {QStringLiteral("user_code"), user_code}}, QStringLiteral("MakeComment"),
                         [](const QJsonObject& reply) { return std::any(ReplyParser::plain(reply)); });
}

quint64 CommentDAL::uploadCommentImg(const QByteArray& data, const QString& fileName) {
  return DALRequest::upload(ServerConfig::urlFor(QStringLiteral("phonec_updateOrderImg.do")), data, fileName, QStringLiteral("UploadCommentImg"),
                            [](const QJsonObject& reply) { return std::any(ReplyParser::plain(reply)); });
}

quint64 CommentDAL::queryCommentByOrderCode(const QString& order_code, const QString& user_code) {
  return DALRequest::get(ServerConfig::urlFor(QStringLiteral("phonec_getOrderAppraise.do")), {{QStringLiteral("user_code"), user_code}, {QStringLiteral("order_code"), order_code}}, QStringLiteral("QueryComment"),
                         [](const QJsonObject& reply) { return std::any(ReplyParser::single<ResultCommentModel, CommentsModel>(reply, [](CommentsModel& r, const QJsonObject& o) { RecordReader::fill(r, o, false); })); });
}

quint64 CommentDAL::queryComment(const QString& page) {
  return DALRequest::get(ServerConfig::urlFor(QStringLiteral("phonec_queryAllOrderAppraise.do")), {{QStringLiteral("page"), page}}, QStringLiteral("QueryComment"),
                         [](const QJsonObject& reply) { return std::any(ReplyParser::list<CommentsModel>(reply, [](CommentsModel& r, const QJsonObject& o) { RecordReader::fill(r, o, true); })); });
}
