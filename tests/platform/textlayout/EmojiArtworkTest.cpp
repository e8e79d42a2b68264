// Emoji artwork: every code in the texts of the full demo has its picture, and
// every code the emoji index names has one too, so no rating shows a raw code.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "Clock.h"
#include "Database.h"
#include "DemoData.h"
#include "DemoShowcase.h"
#include "Schema.h"
#include "textlayout/TextItem.h"

namespace {

// The codes the layout engine's emoji pass looks for.
QSet<QString> emojiCodesIn(const QString& text) {
  static const QRegularExpression kCode(QStringLiteral("\\[[A-Za-z0-9\\x{4E00}-\\x{9FA5}]+\\]"));
  QSet<QString> codes;
  for (auto it = kCode.globalMatch(text); it.hasNext();) codes.insert(it.next().captured());
  return codes;
}

TEST(EmojiArtworkTest, EveryCodeInTheDemoTextsHasItsPicture) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  server::Database db;
  ASSERT_TRUE(db.open(dir.filePath("demo.db")));
  ASSERT_TRUE(server::Schema::create(db));
  server::Clock clock;
  ASSERT_TRUE(server::DemoData::fill(db, clock));
  ASSERT_TRUE(server::DemoShowcase::fill(db, clock));

  QSet<QString> used;
  for (const QJsonValue& row : db.rows("SELECT notes FROM ratings", {}))
    used.unite(emojiCodesIn(row.toObject().value(QStringLiteral("notes")).toString()));
  ASSERT_FALSE(used.isEmpty()) << "the demo ratings use emoji codes";
  for (const QString& code : used) EXPECT_FALSE(textlayout::emojiImage(code).isNull()) << code.toStdString();
}

TEST(EmojiArtworkTest, EveryCodeOfTheIndexHasItsPicture) {
  const QStringList codes = textlayout::emojiCodes();
  ASSERT_FALSE(codes.isEmpty());
  for (const QString& code : codes) {
    EXPECT_EQ(emojiCodesIn(code), QSet<QString>{code}) << code.toStdString() << " is a code the text pass finds";
    EXPECT_FALSE(textlayout::emojiImage(code).isNull()) << code.toStdString();
  }
  EXPECT_TRUE(textlayout::emojiImage(QStringLiteral("[不存在]")).isNull());
}

}  // namespace
