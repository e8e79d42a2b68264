#pragma once
// Picks a photo: from the album (a file dialog over the user's Pictures folder,
// images only) or from the camera (the camera module's capture window, when
// the module loads and a camera exists; see MediaModules.h). Answers on the main thread with the picked image or a cancel.
// Album and camera access count as authorised on this desktop.
//
// Ownership: the picker is a QObject owned by its parent (the screen); the
// dialog it presents belongs to the picker and closes with it.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "ui/views/Image.h"

class QWidget;

namespace ui {

class ImagePicker : public QObject {
  Q_OBJECT
 public:
  enum class SourceType { PhotoLibrary, Camera };
  enum class AuthorizationStatus { NotDetermined, Restricted, Denied, Authorized };

  explicit ImagePicker(QObject* parent = nullptr);
  ~ImagePicker() override;

  static bool isCameraAvailable();
  static bool isSourceTypeAvailable(SourceType source);
  static AuthorizationStatus albumAuthorizationStatus() { return AuthorizationStatus::Authorized; }
  static AuthorizationStatus cameraAuthorizationStatus() { return AuthorizationStatus::Authorized; }

  void setSourceType(SourceType source) { source_ = source; }
  SourceType sourceType() const { return source_; }
  // Kept for the screens that ask for it; the picked image is always the whole photo.
  void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
  bool allowsEditing() const { return allowsEditing_; }

  // Shows the picker over `over` (its window). Non-blocking.
  void present(QWidget* over);
  // The dialog on screen, if any (tests drive it).
  QWidget* presentedDialog() const { return dialog_; }
  void dismiss();

  std::function<void(const ui::Image& image)> onPicked;
  std::function<void()> onCancel;

 private:
  void presentAlbum(QWidget* over);
  void presentCamera(QWidget* over);
  void finish(const ui::Image& image);
  void cancel();

  SourceType source_ = SourceType::PhotoLibrary;
  bool allowsEditing_ = false;
  QPointer<QWidget> dialog_;
};

}  // namespace ui
