/*
 * Reads and writes the session in the standard user defaults. Every write ends with synchronize,
 * and each writer returns its result.
 */
#include "account/Session.h"

#include <QStringList>

#include "util/NSStringQel.h"
#include "model/UserModel.h"

namespace {

base::UserDefaults& defaults() { return base::UserDefaults::standard(); }

// Turns a null QString into an empty one, so every stored entry is a non-null text.
QString text(const QString& value) { return value.isNull() ? QStringLiteral("") : value; }

}  // namespace

const QStringList& Session::userInfoKeys() {
  static const QStringList kKeys = {"cover", "phone", "pwd", "person_name", "login_name",
                                    "user_code", "balance", "bean", "integral"};
  return kKeys;
}

// Any non-empty text counts, not only the "1" that store writes.
bool Session::isLoggedIn() { return !NSStringQel::isNullOrEmpty(defaults().stringForKey(kIsLogin)); }

base::UserDefaults::Dictionary Session::userInfo() { return defaults().dictionaryForKey(kUserInfo); }

QString Session::userInfoValue(const QString& key) { return userInfo().value(key, QStringLiteral("")); }

base::UserDefaults::Dictionary Session::userInfoFrom(const UserModel& user) {
  base::UserDefaults::Dictionary info;
  info.insert("cover", text(user.cover));
  info.insert("phone", text(user.phone));
  // The password is never kept on the device, whatever the server sent.
  info.insert("pwd", QStringLiteral(""));
  info.insert("person_name", text(user.person_name));
  info.insert("login_name", text(user.login_name));
  info.insert("user_code", text(user.user_code));
  // Numbers are stored as decimal text; for example, 100 becomes "100".
  info.insert("balance", QString::number(user.balance));
  info.insert("bean", QString::number(user.bean));
  info.insert("integral", QString::number(user.integral));
  return info;
}

bool Session::store(const UserModel& user) {
  defaults().setString(kIsLogin, QStringLiteral("1"));
  defaults().setDictionary(kUserInfo, userInfoFrom(user));
  return defaults().synchronize();
}

bool Session::setCover(const QString& url) {
  base::UserDefaults::Dictionary info = userInfo();
  // Other entries are kept as read. When logged out, userInfo() is empty, so this writes a
  // dictionary holding only "cover".
  info.insert("cover", text(url));
  defaults().setDictionary(kUserInfo, info);
  return defaults().synchronize();
}

bool Session::clear() {
  // With both keys removed, userInfo() reads as empty afterwards.
  defaults().removeObject(kIsLogin);
  defaults().removeObject(kUserInfo);
  return defaults().synchronize();
}
