#pragma once
// Ratings: rate an order, its photos, one order's rating, the public feed. The
// last two answer under "QueryComment" with different record classes.
// Request singleton: every operation starts its request and returns its id
// at once; the outcome comes later as <Name>Finished / <Name>Failed on the
// default notification centre (see DALRequest).

#include <QByteArray>
#include <QString>

#include "net/Operation.h"
#include "net/UserParams.h"

class ResultArrayModel;
class ResultCommentModel;
class ResultModel;

class CommentDAL {
 public:
  // A rating of an order; the three scores are "%d" star counts.
  struct Rating {
    QString order_code;
    QString send_service;
    QString oils_service;
    QString global_service;
    QString notes;
    QString driver_code;
    QString user_code;
  };

  static CommentDAL* sharedManager();

  // Rates an order.
  quint64 makeComment(const Rating& rating);
  // Uploads one photo of a rating.
  quint64 uploadCommentImg(const QByteArray& data, const QString& fileName);
  // One order's rating. Result: ResultCommentModel.
  quint64 queryCommentByOrderCode(const UserOrder& order);
  // One page of public ratings (ResultArrayModel of CommentsModel).
  quint64 queryComment(const QString& page);

  // The operations (see Operation): each is also the name it answers under.
  static constexpr OperationName<ResultModel, &CommentDAL::makeComment> kMakeComment{"MakeComment"};
  static constexpr OperationName<ResultModel, &CommentDAL::uploadCommentImg> kUploadCommentImg{"UploadCommentImg"};
  static constexpr OperationName<ResultCommentModel, &CommentDAL::queryCommentByOrderCode> kQueryOrderComment{
      "QueryComment"};
  static constexpr OperationName<ResultArrayModel, &CommentDAL::queryComment> kQueryComment{"QueryComment"};

 private:
  CommentDAL() = default;
};
