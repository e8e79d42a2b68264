#pragma once
// The outcome of the request for one order's rating; return_data is null
// after a refusal.

#include <QString>
#include <memory>

#include "model/CommentsModel.h"

class ResultCommentModel {
 public:
  qint64 return_code = 0;
  QString return_info;
  std::shared_ptr<CommentsModel> return_data;
};
