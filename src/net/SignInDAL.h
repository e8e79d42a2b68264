#pragma once
// The daily sign-in.
// Request singleton: every operation starts its request and returns its id
// at once; the outcome comes later as <Name>Finished / <Name>Failed on the
// default notification centre (see DALRequest).

#include <QByteArray>
#include <QString>

#include "net/ReplyName.h"

class ResultArrayModel;
class ResultModel;

class SignInDAL {
 public:
  // Names under which the operations answer.
  static constexpr ReplyName<ResultArrayModel> kQuerySignInfo{"QuerySignInfo"};
  static constexpr ReplyName<ResultModel> kSignIn{"SignIn"};

  static SignInDAL* sharedManager();

  // One page of the sign-in record; return_info is "flag,days".
  quint64 querySignInfo(const QString& user_code, const QString& page);
  // Signs in today; return_info is the points earned.
  quint64 signIn(const QString& user_code);

 private:
  SignInDAL() = default;
};
