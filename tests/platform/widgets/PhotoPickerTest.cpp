// The add-photos grid: the "+" cell opens the album for the remaining count,
// the limit, removing, its own height and the selection callback.
#include <gtest/gtest.h>

#include "UiTestHelpers.h"
#include "WidgetsFixture.h"
#include "widgets/AlbumViewController.h"
#include "widgets/PhotoPicker.h"

using widgets::PhotoAsset;
using widgets::PhotoPicker;
using widgets_test::WidgetsFixture;

namespace {

// Tests the add-photos grid in a 353-point-wide picker with a limit of 3 and 4 columns. SetUp
// writes six 160x120 photos, p0 to p5, with p5 the newest, and attaches the picker with a
// frame-recording delegate and a callback that stores each reported selection. pickThroughAlbum
// taps the last cell, which is "+", finds the album inside the presented controller, records the
// limit it was given, taps photos by newest-first index, and taps done only when more than one
// photo may be chosen. The tests check row layout, limits, removal and the reports against these
// recordings.
struct FrameRecorder : widgets::PhotoPickerDelegate {
  QList<QRectF> frames;
  void photoPickerDidChangeFrame(const QRectF& frame, PhotoPicker*) override { frames << frame; }
};

class PhotoPickerTest : public WidgetsFixture {
 protected:
  void SetUp() override {
    WidgetsFixture::SetUp();
    // Written 10, 9, … 5 minutes ago, so the album's newest-first order is p5, p4, p3, p2, p1, p0.
    for (int i = 0; i < 6; ++i)
      paths << addPhoto(QStringLiteral("p%1.jpg").arg(i), QColor::fromHsv(i * 50, 180, 230), {160, 120}, 10 - i);
    // Zero height at the start; the picker sizes itself to its rows.
    picker = new PhotoPicker(QRectF(11, 52, 375 - 22, 0), root->view());
    picker->setMaxCount(3);
    picker->setColumns(4);
    picker->setBackgroundColor(Qt::white);
    picker->setDelegate(&frames);
    picker->setPresenter(root);
    picker->onSelectionChanged = [this](const QList<PhotoAsset>& assets) { reports << assets; };
    root->view()->addSubview(picker);
  }
  QStringList names(const QList<PhotoAsset>& assets) const {
    QStringList out;
    for (const auto& a : assets) out << QFileInfo(a.path).fileName();
    return out;
  }
  // Taps "+" and picks the album photos at `indexes` (newest first).
  void pickThroughAlbum(const QList<int>& indexes) {
    ui::test::tap(picker, picker->cellRect(picker->cellCount() - 1).center());
    settle();
    auto* nav = root->presentedViewController();
    ASSERT_NE(nav, nullptr) << "the album opens";
    auto* album = nav->findChild<widgets::AlbumViewController*>();
    ASSERT_NE(album, nullptr);
    albumLimit = album->maxCount();
    for (int i : indexes) album->tapPhoto(i);
    // An album limited to one photo gets no done tap, since its choice is made by the single tap.
    if (album->maxCount() > 1) album->tapDone();
    settle();
  }

  QStringList paths;
  PhotoPicker* picker = nullptr;
  FrameRecorder frames;
  QList<QList<PhotoAsset>> reports;
  int albumLimit = 0;
};

TEST_F(PhotoPickerTest, StartsWithOnlyThePlusCellAndItsOwnHeight) {
  EXPECT_EQ(picker->cellCount(), 1);
  EXPECT_TRUE(picker->addCellShown());
  // Four cells with three gaps between them in 353 points, rounded down.
  const qreal side = std::floor((353 - 3 * PhotoPicker::kSpacing) / 4);
  EXPECT_DOUBLE_EQ(picker->cellSide(), side);
  EXPECT_DOUBLE_EQ(picker->height(), side) << "one row";
  EXPECT_EQ(picker->frame().topLeft(), QPointF(11, 52));
}

TEST_F(PhotoPickerTest, AlbumAsksForTheRemainingCountAndTheChoiceIsReported) {
  // Album indexes 0 and 2 are p5 and p3.
  pickThroughAlbum({0, 2});
  EXPECT_EQ(albumLimit, 3);
  ASSERT_EQ(reports.size(), 1);
  EXPECT_EQ(names(reports.last()), (QStringList{"p5.jpg", "p3.jpg"}));
  // Limit 3 minus 2 chosen leaves 1, so only index 1 (p4) is taken and index 4 is ignored.
  pickThroughAlbum({1, 4});  // only one more fits
  EXPECT_EQ(albumLimit, 1);
  EXPECT_EQ(names(picker->selectedAssets()), (QStringList{"p5.jpg", "p3.jpg", "p4.jpg"}));
  EXPECT_FALSE(picker->addCellShown()) << "no \"+\" once three are chosen";
  EXPECT_EQ(picker->tapAdd(), nullptr);
  ASSERT_TRUE(waitFor([&] { return !picker->grab().isNull(); }));
  ui::test::saveScreenshot(root->view(), QStringLiteral("photo_picker_full"));
}

TEST_F(PhotoPickerTest, RemoveControlTakesThePhotoOutAndReports) {
  picker->addAssets({PhotoAsset{paths[0], {}}, PhotoAsset{paths[1], {}}});
  reports.clear();
  // Removing cell 0 (p0) leaves p1 and sends one report.
  ui::test::tap(picker, picker->removeRect(0).center());
  ASSERT_EQ(reports.size(), 1);
  EXPECT_EQ(names(reports[0]), (QStringList{"p1.jpg"}));
  // A point inside the photo but off its remove control must not remove anything.
  ui::test::tap(picker, picker->cellRect(0).center() + QPointF(-10, 10));  // on the photo, not its control
  EXPECT_EQ(reports.size(), 1);
}

TEST_F(PhotoPickerTest, GrowsByRowsAndTellsItsDelegate) {
  picker->setMaxCount(9);
  frames.frames.clear();
  QList<PhotoAsset> four;
  for (int i = 0; i < 4; ++i) four << PhotoAsset{paths[i], {}};
  // Four photos plus "+" make five cells in four columns, so two rows: 2 * side + spacing.
  picker->addAssets(four);  // 4 photos + "+" = 2 rows
  const qreal side = picker->cellSide();
  ASSERT_FALSE(frames.frames.isEmpty());
  EXPECT_DOUBLE_EQ(frames.frames.last().height(), 2 * side + PhotoPicker::kSpacing);
  EXPECT_DOUBLE_EQ(picker->height(), frames.frames.last().height());
  picker->removeAsset(0);
  // Three photos plus "+" fit in one row again.
  EXPECT_DOUBLE_EQ(frames.frames.last().height(), side) << "back to one row";
  picker->addAssets({PhotoAsset{paths[0], {}}});
  const int before = static_cast<int>(frames.frames.size());
  // Adding a photo that is already chosen changes nothing, so no frame is reported.
  picker->addAssets({PhotoAsset{paths[0], {}}});  // already there: nothing changes
  EXPECT_EQ(frames.frames.size(), before);
}

TEST_F(PhotoPickerTest, NeverTakesMoreThanTheLimit) {
  QList<PhotoAsset> all;
  for (const QString& p : paths) all << PhotoAsset{p, {}};
  // Six are offered with a limit of 3; three are kept and reported in a single callback.
  picker->addAssets(all);
  EXPECT_EQ(picker->selectedAssets().size(), 3);
  ASSERT_EQ(reports.size(), 1);
  EXPECT_EQ(reports[0].size(), 3);
}

}  // namespace
