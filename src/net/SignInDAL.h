#pragma once
// The daily sign-in.
// Request singleton: every operation starts its request and returns its id
// at once; the outcome comes later as <Name>Finished / <Name>Failed on the
// default notification centre (see DALRequest).

#include <QByteArray>
#include <QString>

#include "net/Operation.h"
#include "net/UserParams.h"

class ResultArrayModel;
class ResultModel;

class SignInDAL {
 public:
  static SignInDAL* sharedManager();

  // One page of the sign-in record; return_info is "flag,days".
  quint64 querySignInfo(const UserPage& page);
  // Signs in today; return_info is the points earned.
  quint64 signIn(const QString& user_code);

  // The operations (see Operation): each is also the name it answers under.
  static constexpr OperationName<ResultArrayModel, &SignInDAL::querySignInfo> kQuerySignInfo{"QuerySignInfo"};
  static constexpr OperationName<ResultModel, &SignInDAL::signIn> kSignIn{"SignIn"};

 private:
  SignInDAL() = default;
};
