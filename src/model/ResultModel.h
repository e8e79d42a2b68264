#pragma once
// The outcome of an operation that returns no data: the server's code
// (0 refused, anything else done) and its message or small payload.

#include <QString>

class ResultModel {
 public:
  qint64 return_code = 0;
  QString return_info;
};
