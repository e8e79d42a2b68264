#pragma once
// Ratings: rate an order, its photos, one order's rating, the public feed. The
// last two answer under "QueryComment" with different record classes.
// Request singleton: every operation starts its request and returns its id
// at once; the outcome comes later as <Name>Finished / <Name>Failed on the
// default notification centre (see DALRequest).

#include <QByteArray>
#include <QString>

#include "net/ReplyName.h"

class ResultArrayModel;
class ResultCommentModel;
class ResultModel;

class CommentDAL {
 public:
  // Names under which the operations answer.
  static constexpr ReplyName<ResultModel> kMakeComment{"MakeComment"};
  static constexpr ReplyName<ResultModel> kUploadCommentImg{"UploadCommentImg"};
  static constexpr ReplyName<ResultCommentModel> kQueryOrderComment{"QueryComment"};
  static constexpr ReplyName<ResultArrayModel> kQueryComment{"QueryComment"};

  static CommentDAL* sharedManager();

  // Rates an order; the three scores are "%d" star counts.
  quint64 makeComment(const QString& order_code, const QString& send_service, const QString& oils_service,
                      const QString& global_service, const QString& notes, const QString& driver_code,
                      const QString& user_code);
  // Uploads one photo of a rating.
  quint64 uploadCommentImg(const QByteArray& data, const QString& fileName);
  // One order's rating. Result: ResultCommentModel.
  quint64 queryCommentByOrderCode(const QString& order_code, const QString& user_code);
  // One page of public ratings (ResultArrayModel of CommentsModel).
  quint64 queryComment(const QString& page);

 private:
  CommentDAL() = default;
};
