// The avatar screen: picking from the app's album, the camera on
// a machine without one, the upright JPEG, and the upload against the server.

#include <QFileDialog>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>

#include "AccountFixture.h"
#include "account/ChangeCoverVC.h"
#include "account/MyInfoVC.h"
#include "ui/navigation/Application.h"
#include "ui/media/ImagePicker.h"
#include "ui/views/ImageView.h"
#include "widgets/AlbumViewController.h"
#include "widgets/PhotoLibrary.h"

namespace account_test {
namespace {

// A photo-like picture: a warm gradient with a light disc, wider than high.
QImage samplePhoto(int width = 600, int height = 400) {
  // The default size is wider than high (600×400), which the orientation test relies on: an
  // upright result must come out 400×600.
  QImage image(width, height, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient sky(0, 0, 0, height);
  sky.setColorAt(0, QColor(255, 183, 94));
  sky.setColorAt(1, QColor(237, 98, 73));
  p.fillRect(image.rect(), sky);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(255, 240, 200));
  p.setPen(Qt::NoPen);
  // For the default 400-pixel height, the disc has a radius of 88 pixels and is centred at (300,
  // 220).
  p.drawEllipse(QPointF(width * 0.5, height * 0.55), height * 0.22, height * 0.22);
  // This is the bottom quarter; for a height of 400 it covers rows 300 to 399.
  p.fillRect(QRect(0, height * 3 / 4, width, height / 4), QColor(94, 60, 88));
  return image;
}

// Logs in through the server, then pushes MyInfoVC and ChangeCoverVC on top of it, so a successful
// upload is expected to pop back to `info`.
class ChangeCoverVCTest : public AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    loginThroughServer();
    info = pushMy<MyInfoVC>("myInfoVC");
    ASSERT_NE(info, nullptr);
    cover = pushMy<ChangeCoverVC>("changeCoverVC");
    ASSERT_NE(cover, nullptr);
  }
  void TearDown() override {
    // Clears any URL recorder a test installed; SettingsButtonOfPermissionAlertOpensSettingsOnly
    // installs one that captures a local list.
    ui::Application::shared().setUrlOpenerForTesting({});
    AccountFixture::TearDown();
  }

  // Picks `image` through the app's album (showing a folder that holds it),
  // as the customer does.
  void pickFromAlbum(const QImage& image) {
    // The folder under the fixture directory holds exactly one photo, so the size check and
    // tapPhoto(0) select the saved picture.
    QDir().mkpath(dir_.filePath("Pictures"));
    widgets::PhotoLibrary::setDefaultFolder(dir_.filePath("Pictures"));
    const QString path = dir_.filePath("Pictures/photo.png");
    ASSERT_TRUE(image.save(path));
    tapButton(cover->btnAlbum);
    settle();
    // The album may be presented by the cover screen or by an ancestor, so the loop walks up
    // parentViewController until one has a presented controller.
    ui::ViewController* shown = cover->presentedViewController();
    if (!shown)
      for (ui::ViewController* p = cover; p && !shown; p = p->parentViewController()) shown = p->presentedViewController();
    auto* album = shown ? shown->findChild<widgets::AlbumViewController*>() : nullptr;
    ASSERT_NE(album, nullptr) << "the album opens";
    ASSERT_EQ(album->assets().size(), 1);
    album->tapPhoto(0);
    // The pick finishes asynchronously, so this waits until the screen holds encoded bytes.
    ASSERT_TRUE(waitFor([&] { return !cover->imageData().isEmpty(); }));
    settle();
    // Resets the album folder so later tests don't browse this test's directory.
    widgets::PhotoLibrary::setDefaultFolder(QString());
  }

  ui::Button* uploadButton() { return buttonTitled(cover->view(), "上传头像"); }

  MyInfoVC* info = nullptr;
  ChangeCoverVC* cover = nullptr;
};

TEST_F(ChangeCoverVCTest, UploadWithoutPhotoAsksForOneAndSendsNothing) {
  tapButton(uploadButton());
  EXPECT_EQ(toasts(cover->view()), QStringList{"您未选取新头像"});
  // No request to the cover-update endpoint was recorded.
  EXPECT_TRUE(received("phonec_updateUserCover.do").isEmpty());
}

TEST_F(ChangeCoverVCTest, CameraOnAMachineWithoutOneSaysSoInOneButtonAlert) {
  // Only the no-camera path is checked, so machines with a camera skip this test.
  if (ui::ImagePicker::isCameraAvailable()) GTEST_SKIP() << "this machine has a camera";
  tapButton(cover->btnMake);
  ui::AlertView* alert = topAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "无法使用相机");
  EXPECT_FALSE(alert->message().isEmpty());
  EXPECT_FALSE(alert->message().contains('\n'));
  EXPECT_EQ(alert->numberOfButtons(), 1);
  EXPECT_EQ(cover->imagePickerController()->presentedDialog(), nullptr) << "no camera is presented";
}

TEST_F(ChangeCoverVCTest, SettingsButtonOfPermissionAlertOpensSettingsOnly) {
  QList<QUrl> opened;
  ui::Application::shared().setUrlOpenerForTesting([&](const QUrl& url) {
    opened << url;
    return true;
  });
  // Drives the alert delegate directly with a null alert view: index 0 is cancel and index 1 opens
  // settings.
  cover->clickedButtonAtIndex(nullptr, 0);
  EXPECT_TRUE(opened.isEmpty()) << "取消 does nothing";
  cover->clickedButtonAtIndex(nullptr, 1);
  // Exactly one URL was opened, and it is the screen's settings URL.
  EXPECT_EQ(opened, QList<QUrl>{ChangeCoverVC::settingsUrl()});
}

TEST_F(ChangeCoverVCTest, AlbumPhotoIsShownAndKeptAsJpeg) {
  pickFromAlbum(samplePhoto());
  EXPECT_EQ(cover->imagePickerController()->presentedDialog(), nullptr) << "the picker closes";
  EXPECT_FALSE(cover->newImageView()->image().isNull());
  ASSERT_FALSE(cover->imageData().isEmpty());
  // These are the JPEG signature bytes, so the kept data is JPEG even though the picked file was
  // PNG.
  EXPECT_TRUE(cover->imageData().startsWith("\xFF\xD8\xFF"));
  QImage decoded;
  ASSERT_TRUE(decoded.loadFromData(cover->imageData(), "JPG"));
  // The size is unchanged at 600×400, so encoding does not rescale.
  EXPECT_EQ(decoded.size(), QSize(600, 400));
}

TEST_F(ChangeCoverVCTest, TurnedPhotoIsMadeUprightBeforeEncoding) {
  // 600×400 pixels tagged Right display as 400×600. A decoded size of 400×600 shows the pixels
  // were rotated, not just tagged.
  cover->didFinishPickingImage(ui::Image(samplePhoto(600, 400), 1.0, ui::Image::Orientation::Right));
  QImage decoded;
  ASSERT_TRUE(decoded.loadFromData(cover->imageData(), "JPG"));
  EXPECT_EQ(decoded.size(), QSize(400, 600));
}

TEST_F(ChangeCoverVCTest, UploadStoresServedCoverUrlAndKeepsOtherEntries) {
  const auto before = Session::userInfo();
  pickFromAlbum(samplePhoto());
  const QByteArray jpeg = cover->imageData();
  // The QPointer goes null when the screen is destroyed, so the pop can be checked without
  // touching a dangling pointer.
  QPointer<ChangeCoverVC> screen(cover);
  tapButton(uploadButton());
  // The progress indicator is up right after the tap, before any reply arrives.
  EXPECT_TRUE(progressShowing(cover->view()));
  // Waits until the stored cover entry differs from its value before the upload.
  ASSERT_TRUE(waitFor([&] { return Session::userInfoValue("cover") != before.value("cover"); }));
  settle();

  const QString url = Session::userInfoValue("cover");
  const QString prefix = ServerConfig::imageUrlPrefix();
  ASSERT_TRUE(url.startsWith(prefix)) << url.toStdString();
  // The part after the server's image prefix is the file name the server chose.
  const QString name = url.mid(prefix.size());
  // The server's own name for the picture, which tells nothing of the customer.
  EXPECT_TRUE(QRegularExpression("^[a-z0-9]{24}\\.jpg$").match(name).hasMatch()) << name.toStdString();
  // The new URL is also written to the session file on disk, not only held in memory.
  EXPECT_EQ(sessionFile().value("user_info").toObject().value("cover").toString(), url) << "synchronized";
  // Every other user-info entry keeps its value from before the upload.
  for (const QString& key : Session::userInfoKeys()) {
    if (key != "cover") {
      EXPECT_EQ(Session::userInfoValue(key), before.value(key)) << key.toStdString();
    }
  }

  // Fetches the stored image back from the server under that file name.
  auto served = rawGet("/orvn/img_small/" + name.toStdString());
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
  // The server keeps the uploaded photo encoded again: the same picture.
  QImage sent, stored;
  ASSERT_TRUE(sent.loadFromData(jpeg, "JPG"));
  ASSERT_TRUE(stored.loadFromData(QByteArray::fromStdString(served->body), "JPG"));
  EXPECT_EQ(stored.size(), sent.size()) << "the stored file is the uploaded photo";
  // Compares a corner pixel and the centre pixel, allowing each channel to differ by up to 12 to
  // absorb the loss from re-encoding the JPEG.
  for (const QPoint at : {QPoint(2, 2), QPoint(sent.width() / 2, sent.height() / 2)}) {
    const QColor a = sent.pixelColor(at), b = stored.pixelColor(at);
    EXPECT_NEAR(a.red(), b.red(), 12) << at.x() << "," << at.y();
    EXPECT_NEAR(a.green(), b.green(), 12) << at.x() << "," << at.y();
    EXPECT_NEAR(a.blue(), b.blue(), 12) << at.x() << "," << at.y();
  }

  EXPECT_TRUE(screen.isNull()) << "the screen pops itself";
  EXPECT_EQ(myNav_->topViewController(), info);
  EXPECT_EQ(topAlert(), nullptr);
  // The success alert is not shown at pop time; it is expected only after 0.4 seconds.
  advance(0.4);
  ASSERT_NE(topAlert(), nullptr);
  EXPECT_EQ(topAlert()->message(), "头像修改成功");
  EXPECT_EQ(topAlert()->numberOfButtons(), 1);
}

TEST_F(ChangeCoverVCTest, RefusedUploadShowsServerTextAndKeepsThePhoto) {
  auto user = Session::userInfo();
  user.insert("user_code", "U0");  // no such customer
  // A second screen is pushed after this change, so its upload goes out with the unknown user
  // code.
  base::UserDefaults::standard().setDictionary("user_info", user);
  auto* other = pushMy<ChangeCoverVC>("changeCoverVC");
  ASSERT_NE(other, nullptr);
  cover = other;
  pickFromAlbum(samplePhoto());
  tapButton(uploadButton());
  ASSERT_TRUE(waitForReply(cover->view()));
  EXPECT_EQ(toasts(cover->view()), QStringList{"用户不存在"});
  // The picked photo is kept after the refusal, so it can be uploaded again.
  EXPECT_FALSE(cover->imageData().isEmpty());
  EXPECT_EQ(myNav_->topViewController(), cover);
}

TEST_F(ChangeCoverVCTest, FailedUploadShowsNetworkToast) {
  pickFromAlbum(samplePhoto());
  // The fault is armed after picking, so only the upload request meets it.
  ASSERT_TRUE(armFault("http500"));
  tapButton(uploadButton());
  ASSERT_TRUE(waitForReply(cover->view()));
  EXPECT_EQ(toasts(cover->view()), QStringList{"网络异常"});
  EXPECT_FALSE(cover->imageData().isEmpty());
}

// What the two pictures show: first the current avatar with the ways to pick
// and upload, nothing picked yet; then the picked photo over the top square.
TEST_F(ChangeCoverVCTest, Screenshot) {
  // Before any pick, the current avatar is shown and the new-photo view is empty.
  EXPECT_FALSE(cover->imgHead->image().isNull());
  EXPECT_TRUE(cover->newImageView()->image().isNull());
  const QWidget* controls[] = {cover->imgHead, cover->btnAlbum, cover->btnMake, uploadButton()};
  for (const QWidget* widget : controls) EXPECT_TRUE(ui::test::shownInside(widget, window_.get()));
  EXPECT_EQ(cover->btnAlbum->title(), "从相册选择");
  EXPECT_EQ(cover->btnMake->title(), "拍照");
  saveWindow("avatar_current");

  pickFromAlbum(samplePhoto());
  const ui::ImageView* picked = cover->newImageView();
  ASSERT_FALSE(picked->image().isNull());
  // The preview holds the whole picked photo at 600×400, not a cropped or scaled copy.
  EXPECT_EQ(picked->image().size(), QSizeF(600, 400)) << "the photo as picked, whole";
  EXPECT_TRUE(ui::test::shownInside(picked, window_.get()));
  EXPECT_TRUE(ui::test::shownInside(uploadButton(), window_.get()));
  saveWindow("avatar");
}

}  // namespace
}  // namespace account_test
