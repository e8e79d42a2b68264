// The album screen: the grid of the folder's photos newest first with
// thumbnails decoded in the background, choosing one or several photos,
// cancelling, and the folder dialog in Chinese inside the window.
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "UiTestHelpers.h"
#include "WidgetsFixture.h"
#include "ui/lists/CollectionView.h"
#include "ui/lists/CollectionViewCell.h"
#include "ui/navigation/NavigationController.h"
#include "ui/views/ImageView.h"
#include "ui/views/Label.h"
#include "widgets/AlbumViewController.h"

using widgets::AlbumViewController;
using widgets::PhotoAsset;
using widgets_test::WidgetsFixture;

namespace {

class AlbumTest : public WidgetsFixture {
 protected:
  // Presents the album over root with a maximum count, a pick callback and a cancel callback, then
  // settles so the presentation finishes. The pick callback appends the chosen assets and counts
  // calls, so tests check both what was chosen and how often.
  AlbumViewController* open(int maxCount) {
    album = AlbumViewController::present(
        root, maxCount, [this](const QList<PhotoAsset>& assets) { picked.append(assets), ++pickCalls; },
        [this] { ++cancels; });
    settle();
    return album;
  }
  // Assets are compared by file name only.
  static QString name(const PhotoAsset& a) { return QFileInfo(a.path).fileName(); }
  // The album counts as open while root has a presented controller.
  bool albumShown() const { return root->presentedViewController() != nullptr; }

  // QPointer becomes null if the album is destroyed after closing.
  QPointer<AlbumViewController> album;
  QList<PhotoAsset> picked;
  int pickCalls = 0;
  int cancels = 0;
};

TEST_F(AlbumTest, GridShowsTheFolderNewestFirstWithThumbnails) {
  // The test expects c.png (5) first and a.jpg (50) last, so a smaller last argument means a newer
  // photo.
  addPhoto("a.jpg", Qt::red, QSize(300, 200), 50);
  addPhoto("b.jpg", Qt::green, QSize(200, 300), 20);
  addPhoto("c.png", Qt::blue, QSize(100, 100), 5, "PNG");
  open(1);
  ASSERT_TRUE(album);
  ASSERT_EQ(album->assets().size(), 3);
  EXPECT_EQ(name(album->assets()[0]), "c.png");
  EXPECT_EQ(name(album->assets()[2]), "a.jpg");
  EXPECT_TRUE(album->emptyLabel()->isHidden());
  // Thumbnails arrive from the thread pool into the visible cells.
  auto thumbnailOf = [this](int i) -> QImage {
    // Only visible items have cells; an item with no cell yields a null image, which waitFor
    // treats as not yet arrived.
    auto* cell = album->collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(i, 0));
    if (!cell) return {};
    auto* image = cell->findChild<ui::ImageView*>();
    return image ? image->image().pixels() : QImage();
  };
  // Polled, because decoding runs on pool threads and arrives later.
  ASSERT_TRUE(waitFor([&] { return !thumbnailOf(0).isNull() && !thumbnailOf(2).isNull(); }));
  // The thumbnail of item 0 is blue, which confirms that c.png comes first.
  EXPECT_EQ(QColor(thumbnailOf(0).pixel(5, 5)), QColor(Qt::blue));
  // Item 2 is a.jpg, 300 pixels wide, so its thumbnail must be scaled down to kThumbnailPixels or
  // less.
  EXPECT_LE(thumbnailOf(2).width(), AlbumViewController::kThumbnailPixels);
  // Four to a row.
  const QRectF first = album->collectionView()->frameForItem(ui::IndexPath::forItem(0, 0));
  // Four cells plus three gaps span about 375, within 4.
  EXPECT_NEAR(first.width() * 4 + AlbumViewController::kSpacing * 3, 375, 4);
  const QString shot = ui::test::saveScreenshot(window.get(), QStringLiteral("album_single"));
  EXPECT_TRUE(QFile::exists(shot));
}

TEST_F(AlbumTest, ATapChoosesThePhotoWhenOneIsAskedFor) {
  addPhoto("only.jpg", Qt::red);
  open(1);
  // With a maximum of 1, a single tap chooses the photo and closes the album.
  album->collectionView()->tapItem(ui::IndexPath::forItem(0, 0));
  settle();
  ASSERT_EQ(picked.size(), 1);
  EXPECT_EQ(name(picked[0]), "only.jpg");
  EXPECT_FALSE(albumShown()) << "the album closes";
}

TEST_F(AlbumTest, SeveralPhotosAreMarkedInOrderUpToTheLimit) {
  // Ages 0 to 4 make p0 the newest, so item i is p<i>; distinct hues keep the photos apart.
  for (int i = 0; i < 5; ++i) addPhoto(QStringLiteral("p%1.jpg").arg(i), QColor::fromHsv(i * 60, 200, 220), {80, 80}, i);
  open(2);
  EXPECT_FALSE(album->navigationItem()->rightBarButtonItem()->isEnabled()) << "nothing marked yet";
  album->tapPhoto(3);
  album->tapPhoto(1);
  // The limit is 2, so a third mark is ignored.
  album->tapPhoto(0);  // over the limit: ignored
  ASSERT_EQ(album->marked().size(), 2);
  EXPECT_EQ(name(album->marked()[0]), "p3.jpg");
  // Tapping a marked photo unmarks it and frees a slot for item 4.
  album->tapPhoto(3);  // unmark
  album->tapPhoto(4);
  EXPECT_EQ(pickCalls, 0) << "marking chooses nothing yet";
  album->navigationItem()->rightBarButtonItem()->trigger();
  settle();
  ASSERT_EQ(pickCalls, 1);
  ASSERT_EQ(picked.size(), 2);
  // Photos are delivered in marking order: p1, then p4, since p3 was unmarked.
  EXPECT_EQ(name(picked[0]), "p1.jpg");
  EXPECT_EQ(name(picked[1]), "p4.jpg");
  EXPECT_FALSE(albumShown());
}

TEST_F(AlbumTest, CancelClosesWithoutAChoice) {
  addPhoto("x.jpg", Qt::red);
  open(3);
  album->tapPhoto(0);
  // The left button cancels even with a photo marked, and nothing is delivered.
  album->navigationItem()->leftBarButtonItem()->trigger();
  settle();
  EXPECT_EQ(cancels, 1);
  EXPECT_TRUE(picked.isEmpty());
  EXPECT_FALSE(albumShown());
}

TEST_F(AlbumTest, EmptyFolderSaysSo) {
  open(1);
  EXPECT_TRUE(album->assets().isEmpty());
  EXPECT_FALSE(album->emptyLabel()->isHidden());
  // An empty folder shows the empty label with this Chinese text.
  EXPECT_EQ(album->emptyLabel()->text(), QStringLiteral("这个文件夹里没有照片"));
}

TEST_F(AlbumTest, OtherFolderOpensAChineseFolderDialogInsideTheWindow) {
  QTemporaryDir other;
  QImage image(50, 50, QImage::Format_RGB32);
  image.fill(Qt::yellow);
  // A temporary folder with one yellow JPEG, the target of the folder switch.
  image.save(other.filePath("elsewhere.jpg"));
  open(1);
  album->tapOtherFolder();
  QFileDialog* dialog = album->folderDialog();
  ASSERT_NE(dialog, nullptr);
  // Expects DontUseNativeDialog to be set, so that Qt draws the dialog as widgets that can be kept
  // inside the window and searched for children.
  EXPECT_FALSE(dialog->testOption(QFileDialog::DontUseNativeDialog) == false);
  const QRect inWindow(window->mapToGlobal(QPoint(0, 0)), window->size());
  // The dialog's global geometry must lie within the window's global rectangle.
  EXPECT_TRUE(inWindow.contains(dialog->geometry())) << "kept within the phone window";
  // Qt's own texts are in Chinese: the dialog's buttons and labels.
  QStringList texts;
  for (QPushButton* b : dialog->findChildren<QPushButton*>()) texts << b->text();
  for (QLabel* l : dialog->findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.join('|').contains(QStringLiteral("取消"))) << texts.join('|').toStdString();
  dialog->setDirectory(other.path());
  dialog->selectFile(other.path());
  // Emitting fileSelected directly delivers the folder as the choice; the dialog is closed
  // afterwards.
  Q_EMIT dialog->fileSelected(other.path());
  dialog->reject();
  settle();
  ASSERT_EQ(album->assets().size(), 1);
  // The album now lists the other folder's single photo.
  EXPECT_EQ(name(album->assets()[0]), "elsewhere.jpg");
}

}  // namespace
