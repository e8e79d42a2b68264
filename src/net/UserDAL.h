#pragma once
// The customer's account: login, registration, SMS code, password, avatar.
// Request singleton: every operation starts its request and returns its id
// at once; the outcome comes later as <Name>Finished / <Name>Failed on the
// default notification centre (see DALRequest).

#include <QByteArray>
#include <QString>

#include "net/ReplyName.h"

class ResultModel;
class ResultPhoneCodeModel;
class ResultUserModel;

class UserDAL {
 public:
  // Names under which the operations answer.
  static constexpr ReplyName<ResultUserModel> kLogin{"Login"};
  static constexpr ReplyName<ResultUserModel> kReg{"Reg"};
  static constexpr ReplyName<ResultModel> kResetPwd{"ResetPwd"};
  static constexpr ReplyName<ResultPhoneCodeModel> kGetPhoneCode{"GetPhoneCode"};
  static constexpr ReplyName<ResultModel> kUploadCoverImg{"UploadCoverImg"};

  static UserDAL* sharedManager();

  // Logs in; `pwd` is the MD5 of the password. Result: ResultUserModel.
  quint64 login(const QString& login_name, const QString& pwd, const QString& deviceVer, const QString& deviceInfo,
                const QString& deviceIp);
  // Registers; `msg_id` is the code of the SMS-code reply. Result: ResultUserModel.
  quint64 reg(const QString& pwd, const QString& person_name, const QString& phone, const QString& other_invite,
              const QString& device_ver, const QString& msg_id, const QString& valid_code);
  // Changes the password (both as MD5).
  quint64 resetPwd(const QString& user_code, const QString& pwd, const QString& new_pwd);
  // Sends an SMS code. Result: ResultPhoneCodeModel.
  quint64 getPhoneCode(const QString& phone);
  // Uploads the avatar; on success return_info is the stored file name.
  quint64 uploadCoverImg(const QByteArray& data, const QString& fileName);

 private:
  UserDAL() = default;
};
