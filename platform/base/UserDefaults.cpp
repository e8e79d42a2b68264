/*
 * Holds the whole store as one in-memory JSON object guarded by mutex_. The object is filled once
 * by load() in the constructor. Setters change memory only, and nothing reaches disk until
 * synchronize(). synchronize() snapshots the object under mutex_ and writes it through the
 * overridable writeAtomically() while holding writeMutex_.
 */
#include "base/UserDefaults.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>
#include <QStandardPaths>

#include "base/Log.h"

namespace base {

UserDefaults& UserDefaults::standard() {
  // A function-local static, so the file is read on the first call.
  static UserDefaults defaults(defaultPath());
  return defaults;
}

QString UserDefaults::defaultPath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/defaults.json";
}

UserDefaults::UserDefaults(QString filePath) : path_(std::move(filePath)) { load(); }

UserDefaults::~UserDefaults() = default;

void UserDefaults::load() {
  QFile file(path_);
  // A missing file is a normal first run: the store starts empty and nothing is logged.
  if (!file.exists()) return;
  if (!file.open(QIODevice::ReadOnly)) {
    log(QStringLiteral("user defaults: cannot read %1").arg(path_));
    return;
  }
  const QByteArray bytes = file.readAll();
  file.close();
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
  // Valid JSON that is not an object, such as an array, counts as damaged as well.
  if (error.error == QJsonParseError::NoError && doc.isObject()) {
    values_ = doc.object();
    return;
  }
  // Damaged: keep it for inspection and start empty (logged out).
  const QString aside =
      path_ + ".corrupt-" + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmsszzz"));
  // If the rename fails, the damaged file stays in place and the store is empty; the next
  // synchronize writes over it.
  if (QFile::rename(path_, aside)) {
    setAside_ = aside;
    log(QStringLiteral("user defaults: damaged file moved to %1").arg(aside));
  } else {
    log(QStringLiteral("user defaults: damaged file %1 could not be moved aside").arg(path_));
  }
}

bool UserDefaults::contains(const QString& key) const {
  std::lock_guard lock(mutex_);
  return values_.contains(key);
}

QString UserDefaults::stringForKey(const QString& key) const {
  std::lock_guard lock(mutex_);
  const QJsonValue v = values_.value(key);
  // A stored empty string comes back as an empty but non-null QString, so callers can tell it from
  // a missing key.
  return v.isString() ? v.toString() : QString();
}

UserDefaults::Dictionary UserDefaults::dictionaryForKey(const QString& key) const {
  std::lock_guard lock(mutex_);
  Dictionary out;
  const QJsonValue v = values_.value(key);
  if (!v.isObject()) return out;
  const QJsonObject obj = v.toObject();
  for (auto it = obj.begin(); it != obj.end(); ++it)
    if (it.value().isString()) out.insert(it.key(), it.value().toString());
  return out;
}

void UserDefaults::setString(const QString& key, const QString& value) {
  std::lock_guard lock(mutex_);
  values_.insert(key, value);
}

void UserDefaults::setDictionary(const QString& key, const Dictionary& value) {
  // The JSON object is built before locking, so the lock covers only the insert.
  QJsonObject obj;
  for (auto it = value.begin(); it != value.end(); ++it) obj.insert(it.key(), it.value());
  std::lock_guard lock(mutex_);
  values_.insert(key, obj);
}

void UserDefaults::removeObject(const QString& key) {
  std::lock_guard lock(mutex_);
  values_.remove(key);
}

QString UserDefaults::setAsidePath() const {
  std::lock_guard lock(mutex_);
  return setAside_;
}

bool UserDefaults::synchronize() {
  // One writer at a time, each writing a snapshot taken after the previous
  // write finished, so the last write always carries every key set before it.
  std::lock_guard writeLock(writeMutex_);
  QByteArray bytes;
  {
    std::lock_guard lock(mutex_);
    // Only serialising happens under mutex_; readers and setters are not held up by the disk write
    // that follows.
    bytes = QJsonDocument(values_).toJson(QJsonDocument::Indented);
  }
  return writeAtomically(bytes);
}

bool UserDefaults::writeAtomically(const QByteArray& bytes) {
  // The configuration folder may not exist yet on the first write.
  QDir().mkpath(QFileInfo(path_).absolutePath());
  QSaveFile file(path_);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // The session (the customer's code and details) is for this user's eyes only.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (file.write(bytes) != bytes.size()) {
    // A short write discards the temporary file and skips the commit, so the existing file is
    // untouched.
    file.cancelWriting();
    return false;
  }
  // commit() replaces the target only now, after everything was written.
  return file.commit();
}

}  // namespace base
