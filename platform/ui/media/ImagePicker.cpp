/*
 * Shows a photo picker, either an album file dialog or the camera module's capture window, and
 * reports through onPicked or onCancel. present first dismisses any earlier dialog, then stores
 * the new window in dialog_. Each path ends in finish or cancel. Both of these dismiss before
 * running the callback, so dialog_ is already null when the callback runs.
 */
#include "ui/media/ImagePicker.h"

#include <QFileDialog>
#include <QImageReader>
#include <QStandardPaths>

#include "base/Log.h"
#include "ui/media/MediaModules.h"

namespace ui {

ImagePicker::ImagePicker(QObject* parent) : QObject(parent) {}

ImagePicker::~ImagePicker() {
  // Closes a dialog still open when the picker goes; the QPointer is null if the dialog was
  // already destroyed.
  if (dialog_) delete dialog_.data();
}

bool ImagePicker::isCameraAvailable() {
  // The camera module loads here, the first time the app asks for a camera;
  // without it there is no camera.
  CameraModule* camera = media::cameraModule();
  return camera != nullptr && camera->hasCamera();
}

bool ImagePicker::isSourceTypeAvailable(SourceType source) {
  // The photo library always counts as available; the camera counts only when its module loads and
  // reports a camera.
  return source == SourceType::PhotoLibrary || isCameraAvailable();
}

void ImagePicker::present(QWidget* over) {
  dismiss();
  if (source_ == SourceType::Camera)
    presentCamera(over);
  else
    presentAlbum(over);
}

void ImagePicker::dismiss() {
  // deleteLater rather than delete, since dismiss runs from inside the dialog's own signal
  // handlers.
  if (dialog_) dialog_->deleteLater();
  dialog_ = nullptr;
}

void ImagePicker::presentAlbum(QWidget* over) {
  QStringList patterns;
  // Example: a supported format "png" adds the pattern "*.png" to the filter.
  for (const QByteArray& format : QImageReader::supportedImageFormats()) patterns << QStringLiteral("*.") + QString::fromLatin1(format);
  auto* dialog = new QFileDialog(over ? over->window() : nullptr, QString(),
                                 QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                                 QStringLiteral("Images (%1)").arg(patterns.join(QLatin1Char(' '))));
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog_ = dialog;
  connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(false);  // the orientation fix is the screen's job
    const QImage pixels = reader.read();
    // A file the reader cannot decode ends the pick as a cancel, not as an empty image.
    if (pixels.isNull()) {
      base::log(QStringLiteral("ImagePicker: %1 is not an image").arg(path));
      cancel();
      return;
    }
    finish(ui::Image(pixels));
  });
  // Closing or cancelling the dialog without a choice reports a cancel.
  connect(dialog, &QFileDialog::rejected, this, [this] { cancel(); });
  dialog->open();
}

void ImagePicker::presentCamera(QWidget* over) {
  if (!isCameraAvailable()) {
    base::log(QStringLiteral("ImagePicker: no camera"));
    cancel();
    return;
  }
  // The capture callbacks can run after the picker is gone; each one checks self first.
  QPointer<ImagePicker> self(this);
  QWidget* sheet = media::cameraModule()->createCaptureSheet(
      over ? over->window() : nullptr,
      [self](const QImage& image) {
        if (self) self->finish(ui::Image(image));
      },
      [self](const QString& error) {
        base::log(QStringLiteral("ImagePicker: camera: %1").arg(error));
        if (self) self->cancel();
      },
      [self] {
        if (self) self->cancel();
      });
  dialog_ = sheet;
}

void ImagePicker::finish(const ui::Image& image) {
  dismiss();
  if (onPicked) onPicked(image);
}

void ImagePicker::cancel() {
  dismiss();
  if (onCancel) onCancel();
}

}  // namespace ui
