// Reading XML property lists: the kinds of values, damaged input, and the
// bundle's "homeIcon" list the home page's grid is built from.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "base/PropertyList.h"
#include "ui/views/Image.h"

namespace {

// Wraps a body in the XML declaration, DOCTYPE and plist root element, so each case only spells
// out its values.
QByteArray plist(const QByteArray& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">" +
         body + "</plist>";
}

TEST(PropertyListTest, ReadsEveryKindOfValue) {
  const QVariant root = base::PropertyList::fromXml(plist(
      "<dict><key>name</key><string>预约加油</string><key>count</key><integer>-42</integer>"
      "<key>price</key><real>6.5</real><key>on</key><true/><key>off</key><false/>"
      "<key>list</key><array><string>a</string><dict/><array/></array><key>empty</key><string></string></dict>"));
  // A dict at the root reads as a QVariantMap; integers convert to qint64, reals to double, and
  // true and false read as Bool.
  ASSERT_EQ(root.typeId(), QMetaType::QVariantMap);
  const QVariantMap map = root.toMap();
  EXPECT_EQ(map.value("name").toString(), QStringLiteral("预约加油"));
  EXPECT_EQ(map.value("count").toLongLong(), -42);
  EXPECT_DOUBLE_EQ(map.value("price").toDouble(), 6.5);
  EXPECT_EQ(map.value("on").typeId(), QMetaType::Bool);
  EXPECT_TRUE(map.value("on").toBool());
  EXPECT_FALSE(map.value("off").toBool());
  const QVariantList list = map.value("list").toList();
  ASSERT_EQ(list.size(), 3);
  EXPECT_EQ(list[0].toString(), "a");
  EXPECT_EQ(list[1].typeId(), QMetaType::QVariantMap);
  EXPECT_EQ(list[2].typeId(), QMetaType::QVariantList);
  // An empty string element still creates its key, with an empty value.
  EXPECT_TRUE(map.contains("empty"));
  EXPECT_TRUE(map.value("empty").toString().isEmpty());
}

TEST(PropertyListTest, DamagedOrMissingInputReadsAsInvalid) {
  const QByteArray cases[] = {
      "",
      "not xml",
      plist("<dict><key>a</key></dict>"),                 // key without value
      plist("<dict><string>x</string></dict>"),           // value without key
      plist("<array><integer>12x</integer></array>"),     // not a number
      plist("<array><string>open"),                       // cut short
      "<?xml version=\"1.0\"?><html><array/></html>",     // not a property list
      plist("<array><unknown/></array>"),
  };
  // Each damaged case must read as an invalid QVariant rather than a partial value; the failing
  // XML is printed to name the case.
  for (const QByteArray& xml : cases)
    EXPECT_FALSE(base::PropertyList::fromXml(xml).isValid()) << xml.constData();
  EXPECT_FALSE(base::PropertyList::read(QStringLiteral("/no/such/file.plist")).isValid());
  EXPECT_FALSE(base::PropertyList::bundle(QStringLiteral("noSuchList")).isValid());
  // A list missing from the bundle gives an empty list rather than an error.
  EXPECT_TRUE(base::PropertyList::bundleArrayOfDictionaries(QStringLiteral("noSuchList")).isEmpty());
}

TEST(PropertyListTest, ReadsAFileFromDisk) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile file(dir.filePath("list.plist"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(plist("<array><integer>1</integer><integer>2</integer></array>"));
  file.close();
  // Integers come back as qint64, so the expected list uses that type for the QVariant comparison
  // to match.
  EXPECT_EQ(base::PropertyList::read(file.fileName()).toList(), (QVariantList{qint64(1), qint64(2)}));
}

TEST(PropertyListTest, BundleHomeIconListHasFourEntriesWithArtwork) {
  const QList<QVariantMap> icons = base::PropertyList::bundleArrayOfDictionaries(QStringLiteral("homeIcon"));
  ASSERT_EQ(icons.size(), 4);
  const QStringList names = {QStringLiteral("预约加油"), QStringLiteral("每日签到"), QStringLiteral("评价晒单"),
                             QStringLiteral("幸运转盘")};
  // Entries must appear in the order of names, and each icon name must resolve to a non-null
  // image.
  for (int i = 0; i < icons.size(); ++i) {
    EXPECT_EQ(icons[i].value("name").toString(), names[i]);
    const QString icon = icons[i].value("icon").toString();
    EXPECT_FALSE(ui::Image::named(icon).isNull()) << "no artwork for " << icon.toStdString();
  }
}

}  // namespace
