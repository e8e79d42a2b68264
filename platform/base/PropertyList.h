#pragma once
// Reads XML property lists (the bundle's .plist resources): <dict> becomes a
// QVariantMap, <array> a QVariantList, <string>/<date>/<data> a QString,
// <integer> a qint64, <real> a double, <true/>/<false/> a bool.
// A missing or damaged file reads as an invalid QVariant, never a crash.

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace base {

class PropertyList {
 public:
  PropertyList() = delete;

  static QVariant fromXml(const QByteArray& xml);
  static QVariant read(const QString& path);
  // The compiled-in resource "<name>.<type>" (":/<name>.<type>").
  static QVariant bundle(const QString& name, const QString& type = QStringLiteral("plist"));
  // The same, as an array of dictionaries (an entry of another kind reads as
  // an empty dictionary in its place); anything else reads as empty.
  static QList<QVariantMap> bundleArrayOfDictionaries(const QString& name);
};

}  // namespace base
