#pragma once
// The outcome of the SMS-code request: phone and code (the message id that
// registration sends back) come from the reply's top level whatever return_code.

#include <QString>

class ResultPhoneCodeModel {
 public:
  qint64 return_code = 0;
  QString return_info;
  QString phone;
  QString code;
};
