/*
 * Registers a customer through two server calls. The first is a code request for the trimmed
 * phone; its answer keeps the message id and phone and starts the button countdown. The second is
 * the registration itself, sent only after the form checks pass. An accepted registration stores
 * the returned user in the session, tells the delegate the rank and pops. The phone check ties the
 * registration to the phone the code was sent to.
 */
#include "account/RegVC.h"

#include "account/LoginVC.h"
#include "net/ServerRequest.h"
#include "account/Session.h"
#include "account/SmsCountdown.h"
#include "common/MyUtil.h"
#include "util/TextChecks.h"
#include "util/NSStringQel.h"
#include "model/ResultPhoneCodeModel.h"
#include "model/ResultUserModel.h"
#include "net/UserDAL.h"
#include "ui/views/Button.h"
#include "ui/navigation/NavigationController.h"
#include "ui/views/Responder.h"
#include "ui/views/TapGestureRecognizer.h"
#include "ui/views/TextField.h"

namespace {

// Compared with the trimmed code, so " 123456 " passes and "12345" does not.
constexpr int kCodeLength = 6;

QString textOf(const QPointer<ui::TextField>& field) { return field ? field->text() : QString(); }

}  // namespace

RegVC::RegVC() = default;
RegVC::~RegVC() = default;

void RegVC::viewDidLoad() {
  TableViewController::viewDidLoad();
  initView();
  initData();
}

void RegVC::initView() {
  new ui::TapGestureRecognizer(view(), [this] { viewTapped(); });
}

void RegVC::initData() {
  // Empty, not null, so the phone check fails until a code request succeeds: any non-empty typed
  // phone differs from "".
  getVCode_ = QStringLiteral("");
  usePhone_ = QStringLiteral("");
}

void RegVC::viewTapped() { ui::Responder::endEditing(view()); }

void RegVC::btnGetVCode_Click() {
  const QString phone = NSStringQel::trim(textOf(txtPhone));
  if (NSStringQel::isNullOrEmpty(phone)) {
    MyUtil::showHud(view(), QStringLiteral("请输入手机号"));
    return;
  }
  if (txtVCode) txtVCode->becomeFirstResponder();
  ServerRequest(this, UserDAL::kGetPhoneCode(phone))
      .overlay(view(), QStringLiteral("验证码获取中"))
      .onSuccess([this](const ResultPhoneCodeModel& result) { getPhoneCodeFinished(result); })
      .send();
}

void RegVC::getPhoneCodeFinished(const ResultPhoneCodeModel& result) {
  getVCode_ = result.code;
  // The phone from the server's answer, not the typed one, is what btnReg_Click later compares
  // with.
  usePhone_ = result.phone;
  // Each accepted answer starts a countdown, which disables the button until it runs out.
  if (btnGetVCode) SmsCountdown::start(btnGetVCode);
}

void RegVC::btnReg_Click() {
  const QString name = textOf(txtName);
  const QString pwd = textOf(txtPwd);
  const QString pwdAgain = textOf(txtPwdAgain);
  const QString phone = textOf(txtPhone);
  const QString code = textOf(txtVCode);
  // The code request and the registration send trimmed values, so the
  // comparisons that guard them look at trimmed values too.
  const struct {
    bool failed;
    const char* toast;
  } checks[] = {
      {NSStringQel::isNullOrEmpty(name), "请输入姓名"},
      {NSStringQel::isNullOrEmpty(pwd), "请输入密码"},
      {NSStringQel::isNullOrEmpty(pwdAgain), "请输入确认密码"},
      {NSStringQel::isNullOrEmpty(phone), "请输入手机号"},
      {NSStringQel::isNullOrEmpty(code), "请输入验证码"},
      {!TextChecks::validUserPwd(pwd), "密码格式错误"},
      {pwd != pwdAgain, "确认密码须与登录密码一致"},
      {NSStringQel::trim(phone) != usePhone_, "手机号错误"},
      {NSStringQel::trim(code).size() != kCodeLength, "验证码必须为6位"},
  };
  // Only the first failure in array order is shown. For example, a filled form with a five-digit
  // code and a different phone reports "手机号错误", not the code length.
  for (const auto& check : checks) {
    if (check.failed) {
      MyUtil::showHud(view(), QString::fromUtf8(check.toast));
      return;
    }
  }
  for (const auto& field : {txtName, txtPhone, txtVCode, txtPwd, txtPwdAgain})
    if (field) field->resignFirstResponder();
  reg();
}

void RegVC::reg() {
  // An unconnected invite outlet gives a null text, which is sent as "". The invite code is not
  // trimmed, and msg_id carries the answer of the last accepted code request alongside the typed
  // code.
  ServerRequest(this, UserDAL::kReg({
                          .pwd = TextChecks::MD5_Encode(NSStringQel::trim(textOf(txtPwd))),
                          .person_name = NSStringQel::trim(textOf(txtName)),
                          .phone = NSStringQel::trim(textOf(txtPhone)),
                          .other_invite = textOf(txtInviteCode).isNull() ? QStringLiteral("") : textOf(txtInviteCode),
                          .device_ver = QString::fromLatin1(LoginVC::kClientVersion),
                          .msg_id = getVCode_,
                          .valid_code = NSStringQel::trim(textOf(txtVCode)),
                      }))
      .overlay(view(), QStringLiteral("注册中，请稍候"))
      .onSuccess([this](const ResultUserModel& result) { regFinished(result); })
      .send();
}

void RegVC::regFinished(const ResultUserModel& result) {
  const UserModel user = result.return_data ? *result.return_data : UserModel();
  Session::store(user);
  // The delegate is held weakly, so if the login screen is gone no welcome is shown, but the pop
  // still runs.
  if (RegDelegate* delegate = delegate_.get()) delegate->regSuccess(QString::number(user.rank));
  if (navigationController()) navigationController()->popViewController(true);
}


