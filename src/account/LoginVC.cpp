/*
 * Checks that phone and password are filled, then sends the login with the trimmed phone, an MD5
 * of the trimmed password, the client version, and the device model and IP. The returned user is
 * stored in the session, and the modal flow is dismissed. Registration is pushed on the same
 * navigation controller with this screen as its delegate. An accepted registration hands the
 * welcome alert to MyUtil::showDelayAlert and dismisses the flow the same way.
 */
#include "account/LoginVC.h"

#include "account/RegVC.h"
#include "account/Session.h"
#include "common/MyUtil.h"
#include "util/DeviceInfo.h"
#include "util/TextChecks.h"
#include "net/ServerRequest.h"
#include "storyboards/SceneIds.h"
#include "util/NSStringQel.h"
#include "model/ResultUserModel.h"
#include "net/UserDAL.h"
#include "ui/overlays/AlertView.h"
#include "ui/views/Button.h"
#include "ui/navigation/NavigationController.h"
#include "ui/views/Responder.h"
#include "ui/navigation/Storyboard.h"
#include "ui/views/TapGestureRecognizer.h"
#include "ui/views/TextField.h"

LoginVC::LoginVC() = default;
LoginVC::~LoginVC() = default;

void LoginVC::viewDidLoad() {
  TableViewController::viewDidLoad();
  initView();
}

void LoginVC::initView() {
  new ui::TapGestureRecognizer(view(), [this] { viewTapped(); });
  // Return in the password field does what "登录" does.
  if (txtPwd) txtPwd->onReturn = [this] { btnLogin_Click(); };
}

void LoginVC::viewTapped() { ui::Responder::endEditing(view()); }

void LoginVC::btnBack_Click() { dismissViewController(true); }

// The callback makes this screen the pushed RegVC's delegate, which is how regSuccess comes back
// here.
void LoginVC::btnReg_Click() {
  storyboards::push(navigationController(), storyboards::kRegVC,
                           [this](RegVC* reg) { reg->setDelegate(this); });
}

void LoginVC::btnLogin_Click() {
  const QString phone = txtPhone ? txtPhone->text() : QString();
  const QString pwd = txtPwd ? txtPwd->text() : QString();
  // Both fields must hold text; a single toast covers either one being empty.
  if (NSStringQel::isNullOrEmpty(phone) || NSStringQel::isNullOrEmpty(pwd)) {
    MyUtil::showHud(view(), QStringLiteral("请输入手机号和密码"));
    return;
  }
  txtPhone->resignFirstResponder();
  txtPwd->resignFirstResponder();
  login();
}

void LoginVC::login() {
  ServerRequest(this, UserDAL::kLogin({.login_name = NSStringQel::trim(txtPhone->text()),
                                       .pwd = TextChecks::MD5_Encode(NSStringQel::trim(txtPwd->text())),
                                       .device_ver = QString::fromLatin1(kClientVersion),
                                       .device_info = DeviceInfo::getCurrentDeviceModel(),
                                       .device_ip = DeviceInfo::getIPAddress()}))
      .overlay(view(), QStringLiteral("登录验证中，请稍候"))
      .onSuccess([this](const ResultUserModel& result) { loginFinished(result); })
      .send();
}

void LoginVC::loginFinished(const ResultUserModel& result) {
  // A reply without return_data stores a default UserModel, so "is_login" still becomes "1", with
  // default entries in "user_info".
  Session::store(result.return_data ? *result.return_data : UserModel());
  dismissViewController(true);
}

// The rank arrives as decimal text from RegVC; for example, "1024" gives "…第1024位…".
QString LoginVC::welcomeMessage(const QString& rank) {
  return QStringLiteral("注册成功，您是第%1位注册用户，您可以在\"我的优惠券\"中查看赠送的优惠券大礼包").arg(rank);
}

void LoginVC::regSuccess(const QString& rank) {
  auto* alert = new ui::AlertView(QStringLiteral("提示"), welcomeMessage(rank), nullptr, QStringLiteral("确定"));
  MyUtil::showDelayAlert(alert);
  dismissViewController(true);
}
