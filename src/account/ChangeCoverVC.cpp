/*
 * Lets the customer pick a new avatar from the app's album or the camera, previews it and uploads
 * it as a JPEG. Both sources end in didFinishPickingImage, which fills imageData_. btnUpload_Click
 * refuses until that is set, then sends it under a name built from the user code. On success the
 * new cover URL goes into the session and the screen is popped. A missing album or camera
 * permission shows an alert whose second button opens the app's settings.
 */
#include "account/ChangeCoverVC.h"

#include <QUrl>

#include "imaging/AvatarImage.h"
#include "net/ServerRequest.h"
#include "account/Session.h"
#include "common/MyUtil.h"
#include "imaging/ImageHelpers.h"
#include "util/Permissions.h"
#include "util/TimeStamps.h"
#include "model/ResultModel.h"
#include "net/ServerConfig.h"
#include "net/UserDAL.h"
#include "ui/navigation/Application.h"
#include "ui/views/Button.h"
#include "ui/views/Colors.h"
#include "ui/media/ImagePicker.h"
#include "ui/views/ImageView.h"
#include "ui/views/Metrics.h"
#include "ui/navigation/NavigationController.h"
#include "widgets/AlbumViewController.h"
#include "widgets/PhotoLibrary.h"

ChangeCoverVC::ChangeCoverVC() = default;
ChangeCoverVC::~ChangeCoverVC() = default;

QUrl ChangeCoverVC::settingsUrl() { return QUrl(QStringLiteral("app-settings:")); }

void ChangeCoverVC::viewDidLoad() {
  ViewController::viewDidLoad();
  initView();
  initData();
}

void ChangeCoverVC::initView() {
  // Created once and reused for every camera shot, which comes back through onPicked.
  imagePickerController_ = new ui::ImagePicker(this);
  imagePickerController_->setAllowsEditing(true);
  imagePickerController_->onPicked = [this](const ui::Image& image) { didFinishPickingImage(image); };
  // A square of the screen's width right under the navigation bar (the top
  // of this view), above the scene's content.
  const qreal width = ui::metrics::kScreenWidth;
  imgNew_ = new ui::ImageView(QRectF(0, 0, width, width), view());
  imgNew_->setContentMode(ui::ImageView::ContentMode::ScaleAspectFill);
  imgNew_->setClipsToBounds(true);
  imgNew_->setUserInteractionEnabled(false);
  view()->addSubview(imgNew_);
}

void ChangeCoverVC::initData() {
  // The user code is kept to name the uploaded file.
  user_code_ = Session::userInfoValue(QStringLiteral("user_code"));
  AvatarImage::load(imgHead, Session::userInfoValue(QStringLiteral("cover")));
}

void ChangeCoverVC::btnAlbum_Click() {
  if (!Permissions::canUseAlbum()) {
    auto* alert = new ui::AlertView(QStringLiteral("无法使用相册"),
                                    QStringLiteral("请在设备的\"设置-隐私-照片\"选项中，允许访问您的手机相册"), this,
                                    QStringLiteral("取消"), {QStringLiteral("设置")});
    alert->show();
    return;
  }
  // The app's own album; a chosen photo comes back whole and upright.
  QPointer<ChangeCoverVC> self(this);
  widgets::AlbumViewController::present(this, 1, [self](const QList<widgets::PhotoAsset>& picked) {
    // Only the first picked asset is used; an empty pick does nothing.
    if (!self || picked.isEmpty()) return;
    widgets::PhotoLibrary::Options options;
    options.deliveryMode = widgets::PhotoLibrary::DeliveryMode::HighQualityFormat;
    widgets::PhotoLibrary::defaultManager().requestImage(
        picked.first(), QSizeF(), widgets::PhotoLibrary::ContentMode::AspectFit, options, self,
        [self](const ui::Image& image, const widgets::PhotoLibrary::Info&) {
          if (self && !image.isNull()) self->didFinishPickingImage(image);
        });
  });
}

void ChangeCoverVC::btnMake_Click() {
  if (!Permissions::canUseCamera()) {
    auto* alert = new ui::AlertView(QStringLiteral("无法使用相机"),
                                    QStringLiteral("请在设备的\"设置-隐私-相机\"选项中，允许访问您的相机"), this,
                                    QStringLiteral("取消"), {QStringLiteral("设置")});
    alert->show();
    return;
  }
  // Permission is checked first, then whether a camera exists at all.
  if (!ui::ImagePicker::isSourceTypeAvailable(ui::ImagePicker::SourceType::Camera)) {
    // No camera on this machine: say so rather than present a camera that does not exist.
    auto* alert = new ui::AlertView(QStringLiteral("无法使用相机"), QStringLiteral("此设备没有可用的相机"), nullptr,
                                    QStringLiteral("确定"));
    alert->show();
    return;
  }
  imagePickerController_->setSourceType(ui::ImagePicker::SourceType::Camera);
  imagePickerController_->present(view());
}

// Index 1 is "设置" in both permission alerts. The no-camera alert has no delegate and never reaches
// here.
void ChangeCoverVC::clickedButtonAtIndex(ui::AlertView*, int index) {
  if (index != 1) return;
  ui::Application::shared().openURL(settingsUrl());
}

void ChangeCoverVC::didFinishPickingImage(const ui::Image& image) {
  imagePickerController_->dismiss();
  // The preview shows the image as picked, while the upload gets an orientation-fixed JPEG at
  // kJpegQuality.
  imgNew_->setImage(image);
  imageData_ = ImageHelpers::fixOrientation(image).jpegData(kJpegQuality);
}

void ChangeCoverVC::btnUpload_Click() {
  if (imageData_.isNull()) {
    MyUtil::showHud(view(), QStringLiteral("您未选取新头像"));
    return;
  }
  // The name is the user code and a random part joined by "_", with a ".jpg" suffix.
  const QString fileName = QStringLiteral("%1_%2.jpg").arg(user_code_, TimeStamps::getRandoms());
  ServerRequest(this, UserDAL::kUploadCoverImg(imageData_, fileName))
      .overlay(view(), QStringLiteral("头像修改中，请稍候"))
      .onSuccess([this](const ResultModel& result) { uploadCoverImgFinished(result); })
      .send();
}

void ChangeCoverVC::uploadCoverImgFinished(const ResultModel& result) {
  // return_info is joined to the image URL prefix to form the full cover URL stored in the
  // session.
  Session::setCover(ServerConfig::imageUrlPrefix() + result.return_info);
  MyUtil::showDelayAlert(
      new ui::AlertView(QStringLiteral("提示"), QStringLiteral("头像修改成功"), nullptr, QStringLiteral("确定")));
  if (navigationController()) navigationController()->popViewController(true);
}

