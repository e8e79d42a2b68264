// The photo library: folder listing newest first, image requests in both
// delivery modes, aspect fit, unreadable files.
#include <QThreadPool>

#include <gtest/gtest.h>

#include "WidgetsFixture.h"

using widgets::PhotoLibrary;
using widgets_test::WidgetsFixture;

namespace {

// Tests PhotoLibrary's folder listing and its image requests against photos the fixture writes
// into the default folder. request() makes one AspectFit request in the given delivery mode and
// collects each callback as size, degraded flag and error flag. It waits until expectFinal
// non-degraded answers have come, then drains the global thread pool and settles events, so any
// late extra answer is still counted.
class PhotoLibraryTest : public WidgetsFixture {
 protected:
  struct Answer {
    QSize size;
    bool degraded;
    bool error;
  };
  QList<Answer> request(const QString& path, PhotoLibrary::DeliveryMode mode, QSizeF target, int expectFinal = 1) {
    QList<Answer> answers;
    PhotoLibrary::Options options;
    options.deliveryMode = mode;
    PhotoLibrary::defaultManager().requestImage(
        widgets::PhotoAsset{path, {}}, target, PhotoLibrary::ContentMode::AspectFit, options, root,
        [&answers](const ui::Image& image, const PhotoLibrary::Info& info) {
          // An error counts when info.error is non-empty; an image that failed to load gives an
          // empty size.
          answers.append(Answer{image.pixels().size(), info.degraded, !info.error.isEmpty()});
        });
    // The result of waitFor is not checked; the count assertions in each test catch a timeout.
    waitFor([&] {
      int finals = 0;
      for (const Answer& a : answers) finals += a.degraded ? 0 : 1;
      return finals >= expectFinal;
    });
    // Nothing else may come afterwards.
    QThreadPool::globalInstance()->waitForDone();
    settle();
    return answers;
  }
};

TEST_F(PhotoLibraryTest, FolderIsListedNewestFirstWithEveryReadableFormat) {
  // Written 30, 1 and 10 minutes ago, so newest first is new, mid, old; the upper-case extension
  // must still be listed.
  addPhoto("old.jpg", Qt::red, QSize(10, 10), 30);
  addPhoto("new.png", Qt::green, QSize(10, 10), 1, "PNG");
  addPhoto("mid.JPG", Qt::blue, QSize(10, 10), 10);
  // A text file in the folder must be left out of the listing.
  QFile text(photos.filePath("notes.txt"));
  text.open(QIODevice::WriteOnly);
  text.write("not a photo");
  text.close();
  QStringList names;
  for (const auto& asset : PhotoLibrary::assetsInFolder(photos.path())) names << QFileInfo(asset.path).fileName();
  EXPECT_EQ(names, (QStringList{"new.png", "mid.JPG", "old.jpg"}));
}

TEST_F(PhotoLibraryTest, HighQualityGivesExactlyOneFinalImageFittedInside) {
  const QString path = addPhoto("wide.jpg", Qt::red, QSize(800, 400));
  const auto answers = request(path, PhotoLibrary::DeliveryMode::HighQualityFormat, QSizeF(375, 667));
  ASSERT_EQ(answers.size(), 1);
  EXPECT_FALSE(answers[0].degraded);
  // 800x400 fitted into 375x667 scales by 375/800 = 0.46875, giving 375 x 187.5.
  EXPECT_EQ(answers[0].size.width(), 375) << "aspect fit inside the target";
  EXPECT_NEAR(answers[0].size.height(), 187.5, 0.5);
}

TEST_F(PhotoLibraryTest, OpportunisticGivesAPreviewThenOneFinalImage) {
  const QString path = addPhoto("big.jpg", Qt::red, QSize(1600, 1200));
  const auto answers = request(path, PhotoLibrary::DeliveryMode::Opportunistic, QSizeF(400, 400));
  ASSERT_EQ(answers.size(), 2);
  int finals = 0;
  for (const auto& a : answers) {
    if (a.degraded) {
      EXPECT_LT(a.size.width(), 400);
    } else {
      ++finals;
      // 1600x1200 fitted into 400x400 scales by 0.25, giving 400x300.
      EXPECT_EQ(a.size, QSize(400, 300));
    }
  }
  EXPECT_EQ(finals, 1);
}

TEST_F(PhotoLibraryTest, SmallPhotosAreNotEnlarged) {
  const QString path = addPhoto("small.jpg", Qt::red, QSize(40, 30));
  const auto answers = request(path, PhotoLibrary::DeliveryMode::HighQualityFormat, QSizeF(375, 667));
  ASSERT_EQ(answers.size(), 1);
  // 40x30 already fits in 375x667, so it is returned at its own size rather than scaled up.
  EXPECT_EQ(answers[0].size, QSize(40, 30));
}

TEST_F(PhotoLibraryTest, UnreadableFileAnswersOnceWithNoImage) {
  QFile broken(photos.filePath("broken.jpg"));
  broken.open(QIODevice::WriteOnly);
  // Bytes that do not form a readable image, under a .jpg name.
  broken.write("\xFF\xD8\xFF garbage");
  broken.close();
  // Both modes must give exactly one non-degraded answer with the error set and no image.
  for (auto mode : {PhotoLibrary::DeliveryMode::HighQualityFormat, PhotoLibrary::DeliveryMode::Opportunistic}) {
    const auto answers = request(broken.fileName(), mode, QSizeF(375, 667));
    ASSERT_EQ(answers.size(), 1);
    EXPECT_TRUE(answers[0].size.isEmpty());
    EXPECT_TRUE(answers[0].error);
    EXPECT_FALSE(answers[0].degraded);
  }
  // A path with no file behind it fails in the same way.
  const auto missing = request(photos.filePath("gone.jpg"), PhotoLibrary::DeliveryMode::HighQualityFormat, {100, 100});
  ASSERT_EQ(missing.size(), 1);
  EXPECT_TRUE(missing[0].error);
}

}  // namespace
