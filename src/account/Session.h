#pragma once
// The customer's session: "is_login" ("1" while logged in) and "user_info"
// (nine string entries) in the standard user defaults. Written at login and
// registration, its "cover" rewritten after an avatar upload, removed at
// logout; every change is synchronized to storage at once.
//
// The session never holds a password: "pwd" is always written as "".
// Main thread only.

#include <QString>

#include "base/UserDefaults.h"

class UserModel;

class Session {
 public:
  Session() = delete;

  static inline const QString kIsLogin = QStringLiteral("is_login");
  static inline const QString kUserInfo = QStringLiteral("user_info");

  // The nine keys of "user_info", in the order they are built.
  static const QStringList& userInfoKeys();

  // "is_login" holds a non-empty text.
  static bool isLoggedIn();
  // "user_info" (empty when logged out).
  static base::UserDefaults::Dictionary userInfo();
  // One entry of "user_info" ("" when missing).
  static QString userInfoValue(const QString& key);

  // The nine entries from an accepted login or registration; a missing text
  // becomes "", numbers are written as decimals.
  static base::UserDefaults::Dictionary userInfoFrom(const UserModel& user);
  // "is_login" = "1", "user_info" = userInfoFrom(user), then synchronize.
  static bool store(const UserModel& user);
  // "user_info" with "cover" replaced, then synchronize.
  static bool setCover(const QString& url);
  // Removes "is_login", then "user_info", then synchronize.
  static bool clear();
};
