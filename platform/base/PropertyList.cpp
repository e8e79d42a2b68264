/*
 * Parses XML property lists into nested QVariants by recursive descent. A dict reads alternating
 * key and value elements, and an array reads a sequence of values. Any unknown tag, unparsable
 * number or unpaired key fails the whole parse, which turns into an invalid QVariant. For example,
 * <dict><key>n</key><integer> 7 </integer></dict> gives {"n": 7} as a qint64.
 */
#include "base/PropertyList.h"

#include <QFile>
#include <QXmlStreamReader>

#include <optional>

namespace base {

namespace {

// Reads the element the reader stands on (its start tag) and everything in it.
std::optional<QVariant> readValue(QXmlStreamReader& xml) {
  const QStringView tag = xml.name();
  if (tag == u"dict") {
    QVariantMap map;
    QString key;
    bool haveKey = false;
    while (xml.readNextStartElement()) {
      if (xml.name() == u"key") {
        key = xml.readElementText();
        haveKey = true;
        continue;
      }
      // A value with no key before it fails the dictionary.
      if (!haveKey) return std::nullopt;
      auto value = readValue(xml);
      if (!value) return std::nullopt;
      map.insert(key, *value);
      haveKey = false;
    }
    // A trailing key with no value also fails the dictionary.
    if (xml.hasError() || haveKey) return std::nullopt;
    return QVariant(map);
  }
  if (tag == u"array") {
    QVariantList list;
    while (xml.readNextStartElement()) {
      auto value = readValue(xml);
      if (!value) return std::nullopt;
      list.append(*value);
    }
    if (xml.hasError()) return std::nullopt;
    return QVariant(list);
  }
  // Dates and data stay as their raw element text; nothing decodes them.
  if (tag == u"string" || tag == u"date" || tag == u"data") return QVariant(xml.readElementText());
  if (tag == u"integer") {
    bool ok = false;
    const qint64 v = xml.readElementText().trimmed().toLongLong(&ok);
    return ok ? std::optional<QVariant>(QVariant(v)) : std::nullopt;
  }
  if (tag == u"real") {
    bool ok = false;
    const double v = xml.readElementText().trimmed().toDouble(&ok);
    return ok ? std::optional<QVariant>(QVariant(v)) : std::nullopt;
  }
  if (tag == u"true" || tag == u"false") {
    const bool v = tag == u"true";
    // Moves past the empty element's end tag so that the parent's readNextStartElement carries on
    // from the right place.
    xml.skipCurrentElement();
    return QVariant(v);
  }
  return std::nullopt;
}

}  // namespace

QVariant PropertyList::fromXml(const QByteArray& data) {
  QXmlStreamReader xml(data);
  // The root must be <plist>, and only its first child is read; any sibling after it is ignored.
  if (!xml.readNextStartElement() || xml.name() != u"plist") return {};
  if (!xml.readNextStartElement()) return {};
  auto value = readValue(xml);
  if (!value || xml.hasError()) return {};
  return *value;
}

QVariant PropertyList::read(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return fromXml(file.readAll());
}

QVariant PropertyList::bundle(const QString& name, const QString& type) {
  // A Qt resource path: bundle("menu") reads ":/menu.plist".
  return read(QStringLiteral(":/%1.%2").arg(name, type));
}

QList<QVariantMap> PropertyList::bundleArrayOfDictionaries(const QString& name) {
  QList<QVariantMap> out;
  const QVariant root = bundle(name);
  // A root that is not an array, or a failed read, gives an empty list.
  if (root.typeId() != QMetaType::QVariantList) return out;
  for (const QVariant& entry : root.toList())
    out.append(entry.toMap());  // a stray entry keeps its place, as an empty dictionary
  return out;
}

}  // namespace base
