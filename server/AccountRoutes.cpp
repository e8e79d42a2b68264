#include "AccountRoutes.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>

#include "Call.h"
#include "Check.h"
#include "Context.h"
#include "Invites.h"
#include "Coupons.h"
#include "Passwords.h"
#include "Reply.h"
#include "Router.h"
#include "Users.h"

namespace server {
namespace {

bool validPhone(const QString& phone) {
  static const QRegularExpression kPhone(QStringLiteral("^1[0-9]{10}$"));
  return kPhone.match(phone).hasMatch();
}

// All but the last four digits hidden: "*******0001".
QString maskedPhone(const QString& phone) {
  return QString(std::max<qsizetype>(0, phone.size() - 4), QLatin1Char('*')) + phone.right(4);
}

QString coverUrl(const Call& call, const QJsonObject& user) {
  const QString cover = user.value("cover").toString();
  return cover.isEmpty() ? QString() : call.imageUrl(cover);
}

// The account as the login ("bean") and registration ("gold_bean") replies show it.
QJsonObject userData(const Call& call, const QJsonObject& user, const char* beanKey) {
  Database& db = call.context().db;
  const QString code = user.value("code").toString();
  return QJsonObject{
      {"balance", user.value("balance")},
      {"cover", coverUrl(call, user)},
      {"phone", user.value("phone")},
      {"pwd", QString()},
      {beanKey, static_cast<qint64>(Users::beans(db, code))},
      {"person_name", user.value("person_name")},
      {"login_name", user.value("phone")},
      {"code", code},
      {"integral", static_cast<qint64>(Users::integral(db, code))},
      {"rank", user.value("rank")},
  };
}

}  // namespace

void AccountRoutes::install(Router& router) {
  router.inSteps("phonec_login.do", login);
  router.inSteps("phonec_register.do", registerUser);
  router.inSteps("phonec_resetPwd.do", resetPwd);
  router.get("phonec_sendMsg.do", sendMsg);
}

namespace {

const QString kBusy = QStringLiteral("系统繁忙，请稍后再试");

bool verifyOnPool(Context& ctx, const QString& md5, const QString& stored) {
  return ctx.hashes.run<bool>([md5, stored] { return Passwords::verify(md5, stored); });
}

QString hashOnPool(Context& ctx, const QString& md5) {
  return ctx.hashes.run<QString>([md5] { return Passwords::hash(md5); });
}

// The checks of a registration against the stored state; a wrong code counts
// one try. Empty when the registration may go on; `sms` and `inviter` are then
// filled.
QJsonObject registrationRefusal(const Call& call, QJsonObject* sms, QJsonObject* inviter) {
  Context& ctx = call.context();
  Database& db = ctx.db;
  const QString phone = call.text("phone");
  const QString invite = call.text("other_invite");
  if (!Users::byPhone(db, phone).isEmpty()) return Reply::refuse("该手机号已注册");
  *sms = db.row("SELECT * FROM sms WHERE msg_id = ? AND phone = ?", {call.text("msg_id"), phone});
  if (sms->isEmpty()) return Reply::refuse("验证码错误");
  // A code stands a few wrong guesses only; then a new one must be sent.
  if (sms->value("tries").toInteger() >= AccountRoutes::kSmsTries) return Reply::refuse("验证码错误次数过多，请重新获取");
  if (sms->value("code").toString() != call.text("valid_code")) {
    db.exec("UPDATE sms SET tries = tries + 1 WHERE id = ?", {sms->value("id").toInteger()});
    return Reply::refuse("验证码错误");
  }
  if (sms->value("used").toInteger() != 0) return Reply::refuse("验证码已使用");
  if (ctx.clock.nowSecs() - sms->value("sent_at").toInteger() > AccountRoutes::kSmsLifetime)
    return Reply::refuse("验证码已过期");
  if (!invite.trimmed().isEmpty()) {
    // An invite code as the invite page shows it; a user code as typed before
    // invite codes were handed out is taken still.
    const QString owner = Invites::ownerOf(db, invite);
    *inviter = Users::find(db, owner.isEmpty() ? invite.trimmed() : owner);
    if (inviter->isEmpty()) return Reply::refuse("邀请码不存在");
  }
  return {};
}

}  // namespace

// In three steps, so that the password hash holds no transaction: the
// customer's row is read, the password checked on the hash pool, and the
// outcome written against the row as it is then. Wrong passwords count
// against this customer from this peer address only.
QJsonObject AccountRoutes::login(const Call& call) {
  Context& ctx = call.context();
  Database& db = ctx.db;
  const std::string& address = call.request().remote_addr;
  if (!ctx.logins.allow(address)) return Reply::refuse(kTooManyLogins);
  const QString phone = call.text("login_name");
  QJsonObject user;
  {
    Database::Read read(db);
    user = Users::byPhone(db, phone);
  }
  if (user.isEmpty()) return Reply::refuse("用户不存在");
  const std::int64_t id = user.value("id").toInteger();
  const std::int64_t now = ctx.clock.nowSecs();
  if (ctx.wrongPasswords.locked(id, address, now)) return Reply::refuse(kLockedInfo);
  const QString stored = user.value("pwd").toString();
  const bool right = verifyOnPool(ctx, call.text("pwd"), stored);

  Database::Write write(db);
  user = Users::find(db, user.value("code").toString());
  QJsonObject reply;
  bool signedIn = false;
  if (user.isEmpty()) {
    reply = Reply::refuse("用户不存在");
  } else if (user.value("pwd").toString() != stored) {
    // The password was changed while this one was checked against the old.
    reply = Reply::refuse("密码错误");
  } else if (!right) {
    reply = Reply::refuse(ctx.wrongPasswords.failed(id, address, now) ? kLockedInfo : "密码错误");
  } else if (ctx.wrongPasswords.locked(id, address, now)) {
    // Wrong passwords checked meanwhile from this address locked it.
    reply = Reply::refuse(kLockedInfo);
  } else {
    db.exec("UPDATE users SET device_ver = ?, device_info = ?, device_ip = ? WHERE id = ?",
            {call.text("device_ver"), call.text("device_info"), call.text("device_ip"), id});
    reply = Reply::ok(userData(call, user, "bean"), "登录成功");
    signedIn = true;
  }
  if (!write.commit()) return Reply::refuse(kBusy);
  if (signedIn) ctx.wrongPasswords.succeeded(id, address);
  return reply;
}

// The request's own checks first, then those against the stored state (a
// wrong code counts), the hash of the new password on the hash pool, and the
// account written after the stored state is checked again.
QJsonObject AccountRoutes::registerUser(const Call& call) {
  Context& ctx = call.context();
  Database& db = ctx.db;
  const QString pwd = call.text("pwd");
  const QString name = call.text("person_name");
  const QString phone = call.text("phone");
  if (pwd.trimmed().isEmpty()) return Reply::refuse("密码不能为空");
  if (!Passwords::validMd5(pwd)) return Reply::refuse("密码格式不正确");
  if (name.trimmed().isEmpty()) return Reply::refuse("请输入姓名");
  if (!Check::plainText(name, Check::kNameMax)) return Reply::refuse("姓名格式不正确");
  if (!validPhone(phone)) return Reply::refuse("手机号码格式不正确");

  QJsonObject sms, inviter;
  {
    Database::Write write(db);
    const QJsonObject refusal = registrationRefusal(call, &sms, &inviter);
    if (!write.commit()) return Reply::refuse(kBusy);
    if (!refusal.isEmpty()) return refusal;
  }
  const QString hashed = hashOnPool(ctx, pwd);
  if (hashed.isEmpty()) return Reply::refuse(kBusy);

  Database::Write write(db);
  const QJsonObject refusal = registrationRefusal(call, &sms, &inviter);
  if (!refusal.isEmpty()) {
    if (!write.commit()) return Reply::refuse(kBusy);
    return refusal;
  }
  const QString now = ctx.clock.nowText();
  const QString code = Users::newCode(db);
  const std::int64_t rank = db.scalar("SELECT COUNT(*) FROM users") + 1;
  db.exec(
      "INSERT INTO users (code, phone, pwd, person_name, rank, invited_by, device_ver, create_time) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
      {code, phone, hashed, name, rank, inviter.value("code").toString(), call.text("device_ver"), now});
  db.exec("UPDATE sms SET used = 1 WHERE id = ?", {sms.value("id").toInteger()});

  const QString tenths = ctx.clock.nowTenths();
  Users::addBeans(db, code, kRegisterBeans, "注册赠送", 0, tenths);
  Coupons::grant(db, ctx.clock, Coupons::fresh(ctx.clock, code, "新用户加油券 10元", 1000, 30));
  Coupons::grant(db, ctx.clock, Coupons::fresh(ctx.clock, code, "新用户加油券 5元", 500, 30));
  if (!inviter.isEmpty()) Users::addBeans(db, inviter.value("code").toString(), kInviteBeans, "邀请好友", 0, tenths);

  const QJsonObject reply = Reply::ok(userData(call, Users::find(db, code), "gold_bean"), "注册成功");
  if (!write.commit()) return Reply::refuse(kBusy);
  return reply;
}

// Limited as the login is: the peer address's rate of password checks, and
// wrong old passwords counted with the login's against this customer from
// this address. The old password is checked and the new one hashed on the
// hash pool; the change is written only if the stored password is still the
// one checked.
QJsonObject AccountRoutes::resetPwd(const Call& call) {
  Context& ctx = call.context();
  Database& db = ctx.db;
  const std::string& address = call.request().remote_addr;
  if (!ctx.logins.allow(address)) return Reply::refuse(kBusy);
  QJsonObject user;
  {
    Database::Read read(db);
    user = Users::find(db, call.text("user_code"));
  }
  if (user.isEmpty()) return Reply::refuse("用户不存在");
  const std::int64_t id = user.value("id").toInteger();
  const std::int64_t now = ctx.clock.nowSecs();
  if (ctx.wrongPasswords.locked(id, address, now)) return Reply::refuse(kLockedInfo);
  const QString stored = user.value("pwd").toString();
  if (!verifyOnPool(ctx, call.text("pwd"), stored))
    return Reply::refuse(ctx.wrongPasswords.failed(id, address, now) ? kLockedInfo : "原密码错误");
  const QString newPwd = call.text("new_pwd");
  if (newPwd.trimmed().isEmpty()) return Reply::refuse("新密码不能为空");
  if (!Passwords::validMd5(newPwd)) return Reply::refuse("新密码格式不正确");
  const QString hashed = hashOnPool(ctx, newPwd);
  if (hashed.isEmpty()) return Reply::refuse(kBusy);

  Database::Write write(db);
  const int changed = db.exec("UPDATE users SET pwd = ? WHERE id = ? AND pwd = ?", {hashed, id, stored});
  if (!write.commit()) return Reply::refuse(kBusy);
  if (changed != 1) return Reply::refuse("原密码错误");
  ctx.wrongPasswords.succeeded(id, address);
  return Reply::ok(QJsonValue::Undefined, "密码修改成功");
}

QJsonObject AccountRoutes::sendMsg(const Call& call) {
  Context& ctx = call.context();
  Database& db = ctx.db;
  const QString phone = call.text("phone");
  auto refuse = [&](const QString& info) {
    QJsonObject reply = Reply::refuse(info);
    reply.insert("phone", phone);
    reply.insert("code", QString());
    return reply;
  };
  if (!validPhone(phone)) return refuse("手机号码格式不正确");
  if (!Users::byPhone(db, phone).isEmpty()) return refuse("该手机号已注册");
  const std::int64_t now = ctx.clock.nowSecs();
  const std::int64_t last = db.scalar("SELECT COALESCE(MAX(sent_at), 0) FROM sms WHERE phone = ?", {phone});
  if (last > 0 && now - last < kSmsInterval) return refuse("验证码发送过于频繁，请稍后再试");

  const QString code = QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(1000000), 6, 10, QLatin1Char('0'));
  QString msgId;
  do {
    msgId = QStringLiteral("%1%2").arg(ctx.clock.now().toMSecsSinceEpoch()).arg(
        QRandomGenerator::global()->bounded(10000), 4, 10, QLatin1Char('0'));
  } while (db.scalar("SELECT COUNT(*) FROM sms WHERE msg_id = ?", {msgId}) > 0);
  db.exec("INSERT INTO sms (msg_id, phone, code, sent_at) VALUES (?, ?, ?, ?)", {msgId, phone, code, now});
  // Stands in for the SMS gateway: the code appears on the server's console.
  ctx.log.note(QStringLiteral("短信验证码 %1: %2").arg(maskedPhone(phone), code).toStdString());

  QJsonObject reply = Reply::ok(QJsonValue::Undefined, "验证码已发送");
  reply.insert("phone", phone);
  reply.insert("code", msgId);
  return reply;
}

}  // namespace server
