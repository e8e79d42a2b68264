/*
 * Exercises the image picker on a 375 by 667 screen. Each test presents the picker, drives the
 * file dialog it exposes through presentedDialog, and then reads the outcome from the fixture,
 * which stores the picked image and counts cancels.
 */
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "ui/media/ImagePicker.h"
#include "ui/views/View.h"

namespace {

class ImagePickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.resize(375, 667);
    picker.onPicked = [this](const ui::Image& image) { picked = image; };
    picker.onCancel = [this] { ++cancels; };
  }
  // Yields null when nothing is presented or the presented dialog is not a QFileDialog, so each
  // test asserts non-null before using it.
  QFileDialog* dialog() const { return qobject_cast<QFileDialog*>(picker.presentedDialog()); }

  ui::View screen;
  ui::ImagePicker picker;
  ui::Image picked;
  int cancels = 0;
};

TEST_F(ImagePickerTest, AlbumPicksAnImageFromPictures) {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  QDir().mkpath(pictures);
  QImage photo(64, 48, QImage::Format_RGB32);
  photo.fill(Qt::green);
  const QString path = pictures + QStringLiteral("/photo.png");
  ASSERT_TRUE(photo.save(path));

  picker.setSourceType(ui::ImagePicker::SourceType::PhotoLibrary);
  picker.present(&screen);
  ASSERT_NE(dialog(), nullptr);
  // Canonical paths are compared so that symlinks or trailing separators in the standard pictures
  // location do not fail the check.
  EXPECT_EQ(QDir(dialog()->directory()).canonicalPath(), QDir(pictures).canonicalPath());
  dialog()->selectFile(path);
  static_cast<QDialog*>(dialog())->accept();
  ASSERT_FALSE(picked.isNull());
  EXPECT_EQ(picked.size(), QSizeF(64, 48));
  EXPECT_EQ(cancels, 0);
}

TEST_F(ImagePickerTest, CancellingTheAlbumReportsCancel) {
  // No source type is set here, so the picker's default source must still present a file dialog.
  picker.present(&screen);
  ASSERT_NE(dialog(), nullptr);
  dialog()->reject();
  EXPECT_EQ(cancels, 1);
  EXPECT_TRUE(picked.isNull());
}

TEST_F(ImagePickerTest, CameraWithoutDeviceCancelsAndPermissionsAreGranted) {
  EXPECT_EQ(ui::ImagePicker::albumAuthorizationStatus(), ui::ImagePicker::AuthorizationStatus::Authorized);
  EXPECT_EQ(ui::ImagePicker::cameraAuthorizationStatus(), ui::ImagePicker::AuthorizationStatus::Authorized);
  EXPECT_TRUE(ui::ImagePicker::isSourceTypeAvailable(ui::ImagePicker::SourceType::PhotoLibrary));
  // The camera half only holds where no camera exists, so the test stops here otherwise.
  if (ui::ImagePicker::isCameraAvailable()) GTEST_SKIP() << "this machine has a camera";
  EXPECT_FALSE(ui::ImagePicker::isSourceTypeAvailable(ui::ImagePicker::SourceType::Camera));
  picker.setSourceType(ui::ImagePicker::SourceType::Camera);
  picker.present(&screen);
  // Without a camera, present calls onCancel at once and leaves no dialog up.
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(picker.presentedDialog(), nullptr);
}

}  // namespace
