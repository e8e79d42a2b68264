#pragma once
// The avatar screen: the current avatar, a photo picked from the album or
// taken with the camera (shown square under the navigation bar), and the
// upload that makes it the new avatar. Storyboard "My", "changeCoverVC";
// outlets and actions connected by the scene.

#include <QByteArray>
#include <QPointer>
#include <QString>

#include "ui/overlays/AlertView.h"
#include "ui/views/Image.h"
#include "ui/navigation/ViewController.h"

namespace ui {
class Button;
class ImagePicker;
class ImageView;
}  // namespace ui
class ResultModel;

class ChangeCoverVC : public ui::ViewController, public ui::AlertViewDelegate {
  Q_OBJECT
 public:
  // JPEG quality of the uploaded photo (the server keeps avatars small).
  static constexpr qreal kJpegQuality = 0.001;

  ChangeCoverVC();
  ~ChangeCoverVC() override;

  // Outlets.
  QPointer<ui::ImageView> imgHead;
  QPointer<ui::Button> btnAlbum;
  QPointer<ui::Button> btnMake;

  // Actions.
  void btnAlbum_Click();
  void btnMake_Click();
  void btnUpload_Click();

  // Permission and camera alerts: index 1 ("设置") opens the settings page.
  void clickedButtonAtIndex(ui::AlertView* alert, int index) override;
  // A photo came from the picker: shown at once, kept upright as JPEG.
  void didFinishPickingImage(const ui::Image& image);

  ui::ImagePicker* imagePickerController() const { return imagePickerController_; }
  ui::ImageView* newImageView() const { return imgNew_; }
  // The JPEG to upload; null until a photo was picked.
  const QByteArray& imageData() const { return imageData_; }

  // The URL handed to the application for "设置".
  static QUrl settingsUrl();

 protected:
  void viewDidLoad() override;

 private:
  void initView();
  void initData();
  void uploadCoverImgFinished(const ResultModel& result);

  ui::ImagePicker* imagePickerController_ = nullptr;
  ui::ImageView* imgNew_ = nullptr;
  QString user_code_;
  QByteArray imageData_;
};
