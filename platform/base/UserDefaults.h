#pragma once
// Small persistent key-value store for strings and string dictionaries, kept
// as one JSON object in a file under the user's configuration folder.
//
// synchronize() writes the whole store atomically (temporary file, flush,
// rename), so a failed write leaves the previous file as it was. A file that
// cannot be read as a JSON object is renamed aside ("<file>.corrupt-<time>")
// and the store starts empty. All operations are safe from any thread.

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <mutex>

namespace base {

class UserDefaults {
 public:
  using Dictionary = QMap<QString, QString>;

  // The application's store, at defaultPath().
  static UserDefaults& standard();
  // <AppConfigLocation>/defaults.json
  static QString defaultPath();

  explicit UserDefaults(QString filePath);
  virtual ~UserDefaults();
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  bool contains(const QString& key) const;
  // A null QString when the key is missing or not a string.
  QString stringForKey(const QString& key) const;
  // Empty when the key is missing or not a dictionary; non-string entries are left out.
  Dictionary dictionaryForKey(const QString& key) const;

  void setString(const QString& key, const QString& value);
  void setDictionary(const QString& key, const Dictionary& value);
  void removeObject(const QString& key);

  // Writes the store to its file. Returns false when the file could not be
  // written; the previous file then stays intact.
  bool synchronize();

  const QString& filePath() const { return path_; }
  // The name the damaged file was moved to at load, empty when none was.
  QString setAsidePath() const;

 protected:
  // Writes `bytes` atomically to the store's file (override point for tests).
  virtual bool writeAtomically(const QByteArray& bytes);

 private:
  void load();

  const QString path_;
  mutable std::mutex mutex_;
  QJsonObject values_;
  QString setAside_;
  std::mutex writeMutex_;
};

}  // namespace base
