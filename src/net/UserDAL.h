#pragma once
// The customer's account: login, registration, SMS code, password, avatar.
// Request singleton: every operation starts its request and returns its id
// at once; the outcome comes later as <Name>Finished / <Name>Failed on the
// default notification centre (see DALRequest).

#include <QByteArray>
#include <QString>

#include "net/Operation.h"

class ResultModel;
class ResultPhoneCodeModel;
class ResultUserModel;

class UserDAL {
 public:
  // A login; `pwd` is the MD5 of the password.
  struct Login {
    QString login_name;
    QString pwd;
    QString device_ver;
    QString device_info;
    QString device_ip;
  };
  // A registration; `msg_id` is the code of the SMS-code reply.
  struct Registration {
    QString pwd;
    QString person_name;
    QString phone;
    QString other_invite;
    QString device_ver;
    QString msg_id;
    QString valid_code;
  };
  // A password change (both passwords as MD5).
  struct PasswordChange {
    QString user_code;
    QString pwd;
    QString new_pwd;
  };

  static UserDAL* sharedManager();

  // Logs in. Result: ResultUserModel.
  quint64 login(const Login& login);
  // Registers. Result: ResultUserModel.
  quint64 reg(const Registration& registration);
  // Changes the password.
  quint64 resetPwd(const PasswordChange& change);
  // Sends an SMS code. Result: ResultPhoneCodeModel.
  quint64 getPhoneCode(const QString& phone);
  // Uploads the avatar; on success return_info is the stored file name.
  quint64 uploadCoverImg(const QByteArray& data, const QString& fileName);

  // The operations (see Operation): each is also the name it answers under.
  static constexpr OperationName<ResultUserModel, &UserDAL::login> kLogin{"Login"};
  static constexpr OperationName<ResultUserModel, &UserDAL::reg> kReg{"Reg"};
  static constexpr OperationName<ResultModel, &UserDAL::resetPwd> kResetPwd{"ResetPwd"};
  static constexpr OperationName<ResultPhoneCodeModel, &UserDAL::getPhoneCode> kGetPhoneCode{"GetPhoneCode"};
  static constexpr OperationName<ResultModel, &UserDAL::uploadCoverImg> kUploadCoverImg{"UploadCoverImg"};

 private:
  UserDAL() = default;
};
