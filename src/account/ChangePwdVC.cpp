/*
 * Checks the three password fields in a fixed order and shows the first failure as a toast. If
 * every check passes, it sends the change with the old and new passwords MD5-encoded. Once the
 * server accepts, it shows a delayed success alert and pops back. Every field is read through
 * trimmedText, so leading and trailing blanks reach neither the checks nor the request.
 */
#include "account/ChangePwdVC.h"

#include "net/ServerRequest.h"
#include "account/Session.h"
#include "common/MyUtil.h"
#include "util/TextChecks.h"
#include "util/NSStringQel.h"
#include "model/ResultModel.h"
#include "net/UserDAL.h"
#include "ui/overlays/AlertView.h"
#include "ui/views/Button.h"
#include "ui/navigation/NavigationController.h"
#include "ui/views/Responder.h"
#include "ui/views/TapGestureRecognizer.h"
#include "ui/views/TextField.h"

namespace {

// An unconnected outlet reads as an empty text, so it trips its emptiness check instead of being
// dereferenced.
QString trimmedText(const QPointer<ui::TextField>& field) {
  return NSStringQel::trim(field ? field->text() : QString());
}

}  // namespace

ChangePwdVC::ChangePwdVC() = default;
ChangePwdVC::~ChangePwdVC() = default;

void ChangePwdVC::viewDidLoad() {
  TableViewController::viewDidLoad();
  initView();
}

void ChangePwdVC::initView() {
  new ui::TapGestureRecognizer(view(), [this] { viewTapped(); });
  // Return in the last field does what "确认修改" does; in the others it goes
  // on to the next field.
  if (txtPwd2) txtPwd2->onReturn = [this] { btnSave_Click(); };
}

void ChangePwdVC::viewTapped() { ui::Responder::endEditing(view()); }

void ChangePwdVC::btnSave_Click() {
  const QString oldPwd = trimmedText(txtOldPwd);
  const QString pwd1 = trimmedText(txtPwd1);
  const QString pwd2 = trimmedText(txtPwd2);
  const struct {
    bool failed;
    const char* toast;
  } checks[] = {
      {oldPwd.isEmpty(), "请输入原密码"},
      {pwd1.isEmpty(), "请输入新密码"},
      {pwd2.isEmpty(), "请输入确认密码"},
      {!TextChecks::validUserPwd(pwd1), "新密码格式错误"},
      {pwd1 != pwd2, "确认密码须与新密码一致"},
  };
  // Every condition is evaluated up front, but only the first failed entry in array order is
  // reported. For example, an empty old password together with mismatched new ones shows only
  // "请输入原密码".
  for (const auto& check : checks) {
    if (check.failed) {
      MyUtil::showHud(view(), QString::fromUtf8(check.toast));
      return;
    }
  }
  for (const auto& field : {txtOldPwd, txtPwd1, txtPwd2})
    if (field) field->resignFirstResponder();
  resetPwd();
}

void ChangePwdVC::resetPwd() {
  // The fields are read and trimmed again here, giving the same values the checks in btnSave_Click
  // just passed.
  ServerRequest(this, UserDAL::kResetPwd({.user_code = Session::userInfoValue(QStringLiteral("user_code")),
                                          .pwd = TextChecks::MD5_Encode(trimmedText(txtOldPwd)),
                                          .new_pwd = TextChecks::MD5_Encode(trimmedText(txtPwd1))}))
      .overlay(view(), QStringLiteral("密码修改中，请稍候"))
      .onSuccess([this](const ResultModel& result) { resetPwdFinished(result); })
      .send();
}

// The reply's content is ignored; reaching onSuccess is itself the success.
void ChangePwdVC::resetPwdFinished(const ResultModel&) {
  MyUtil::showDelayAlert(
      new ui::AlertView(QStringLiteral("提示"), QStringLiteral("修改密码成功"), nullptr, QStringLiteral("确定")));
  if (navigationController()) navigationController()->popViewController(true);
}

