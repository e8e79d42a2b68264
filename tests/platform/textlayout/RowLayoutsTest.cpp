// The layouts of a long list's rows: only those near the screen are held,
// heights stay known without them, and a released row comes back as a new
// layout object while the old one stays as it was for whoever still holds it.
#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <vector>

#include "textlayout/RowLayouts.h"

using textlayout::RowLayouts;

namespace {

// A row's layout for these tests: its row index, its height and a text that lets a rebuilt copy be
// compared with the old one.
struct Card {
  qsizetype row;
  qreal height;
  QString text;
};

constexpr qsizetype kMargin = 3;
constexpr qsizetype kRows = 40;

// Heights run from 100 to 106 and repeat every 7 rows, so a wrong row's height shows up when
// checked.
qreal heightOf(qsizetype row) { return 100 + row % 7; }

class RowLayoutsTest : public ::testing::Test {
 protected:
  RowLayoutsTest()
      : rows(kMargin, [this](qsizetype row) { return build(row); }, [](const Card& card) { return card.height; }) {
    for (qsizetype i = 0; i < kRows; ++i) rows.append(build(i));
  }
  std::shared_ptr<const Card> build(qsizetype row) {
    // Every build is logged, so tests can tell exactly which rows were rebuilt.
    builds.push_back(row);
    return std::make_shared<const Card>(Card{row, heightOf(row), QStringLiteral("row %1").arg(row)});
  }

  std::vector<qsizetype> builds;
  RowLayouts<Card> rows;
};

TEST_F(RowLayoutsTest, HoldsOnlyTheRowsNearTheFocus) {
  // Before any focus is set, rows 0 to kMargin (0 to 3) are held.
  for (qsizetype i = 0; i < kRows; ++i) EXPECT_EQ(rows.isHeld(i), i <= kMargin) << "row " << i;
  rows.focus(20);
  for (qsizetype i = 0; i < kRows; ++i) EXPECT_EQ(rows.isHeld(i), false) << "nothing near 20 was asked for yet";
  ASSERT_NE(rows.value(20), nullptr);
  ASSERT_NE(rows.value(23), nullptr);
  ASSERT_NE(rows.value(30), nullptr);
  EXPECT_TRUE(rows.isHeld(20));
  EXPECT_TRUE(rows.isHeld(23));
  // Row 30 is 10 rows from the focus at 20, beyond the margin of 3; rows 20 and 23 are within it,
  // so only those two are held.
  EXPECT_FALSE(rows.isHeld(30)) << "built for its caller, not held: it is far from the screen";
  EXPECT_EQ(rows.heldCount(), 2);
}

TEST_F(RowLayoutsTest, AReleasedRowIsRebuiltAsANewLayoutWithItsHeight) {
  // A weak pointer does not keep the layout alive, so its expiry shows when the list has released
  // it.
  std::weak_ptr<const Card> released = rows.value(0);  // held by the list alone
  const std::shared_ptr<const Card> kept = rows.value(1);  // also held here, as a cell drawing it would
  ASSERT_FALSE(released.expired());
  // With the focus on the last row, rows 0 and 1 fall outside the margin and are released.
  rows.focus(kRows - 1);
  EXPECT_FALSE(rows.isHeld(0));
  EXPECT_FALSE(rows.isHeld(1));
  EXPECT_TRUE(released.expired()) << "the list let go of it";
  EXPECT_EQ(kept->text, "row 1") << "one still held elsewhere lives on unchanged";
  for (qsizetype i = 0; i < kRows; ++i) EXPECT_EQ(rows.height(i), heightOf(i)) << "heights are kept, row " << i;

  builds.clear();
  rows.focus(0);
  const std::shared_ptr<const Card> again = rows.value(1);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, kept) << "a new layout object, not the old one changed";
  EXPECT_EQ(again->text, kept->text);
  EXPECT_EQ(again->height, kept->height);
  // Focusing alone builds nothing: only row 1, which was asked for, is rebuilt.
  EXPECT_EQ(builds, std::vector<qsizetype>{1});
  EXPECT_EQ(rows.value(1), again) << "held again while near the screen: no second build";
  EXPECT_EQ(builds, std::vector<qsizetype>{1});
}

TEST_F(RowLayoutsTest, RowsAddedFarFromTheScreenKeepOnlyTheirHeight) {
  RowLayouts<Card> list(kMargin, [this](qsizetype row) { return build(row); }, [](const Card& c) { return c.height; });
  list.focus(0);
  std::weak_ptr<const Card> far;
  {
    auto layout = build(10);
    far = layout;
    for (qsizetype i = 0; i < 10; ++i) list.append(build(i));
    // Row 10 is appended while the focus is at 0, beyond the margin, so only its height is kept;
    // the layout expires once this scope ends.
    list.append(std::move(layout));
  }
  EXPECT_EQ(list.size(), 11);
  EXPECT_TRUE(far.expired());
  EXPECT_EQ(list.height(10), heightOf(10));
  // Rows 0 to 3 are held around focus 0, that is kMargin + 1 rows.
  EXPECT_EQ(list.heldCount(), kMargin + 1);
  EXPECT_EQ(list.value(10)->text, "row 10");
}

TEST_F(RowLayoutsTest, OutOfRangeAndTruncation) {
  EXPECT_EQ(rows.value(-1), nullptr);
  EXPECT_EQ(rows.value(kRows), nullptr);
  EXPECT_EQ(rows.height(kRows), 0);
  rows.truncate(2);
  EXPECT_EQ(rows.size(), 2);
  // Truncating to 2 leaves rows 0 and 1, both within the margin of the focus, so both stay held.
  EXPECT_EQ(rows.heldCount(), 2);
  EXPECT_EQ(rows.value(2), nullptr);
  // A null layout adds a row of height 0 that the builder never remakes.
  rows.append(nullptr);
  EXPECT_EQ(rows.size(), 3);
  EXPECT_EQ(rows.value(2), nullptr) << "a row without a layout is never built";
  EXPECT_EQ(rows.height(2), 0);
  rows.clear();
  EXPECT_TRUE(rows.isEmpty());
  EXPECT_EQ(rows.heldCount(), 0);
}

}  // namespace
