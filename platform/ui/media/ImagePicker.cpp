#include "ui/media/ImagePicker.h"

#include <QCamera>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImageCapture>
#include <QImageReader>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QVideoWidget>

#include "base/Log.h"

namespace ui {

ImagePicker::ImagePicker(QObject* parent) : QObject(parent) {}

ImagePicker::~ImagePicker() {
  if (dialog_) delete dialog_.data();
}

bool ImagePicker::isCameraAvailable() { return !QMediaDevices::videoInputs().isEmpty(); }

bool ImagePicker::isSourceTypeAvailable(SourceType source) {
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
  if (dialog_) dialog_->deleteLater();
  dialog_ = nullptr;
}

void ImagePicker::presentAlbum(QWidget* over) {
  QStringList patterns;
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
    if (pixels.isNull()) {
      base::log(QStringLiteral("ImagePicker: %1 is not an image").arg(path));
      cancel();
      return;
    }
    finish(ui::Image(pixels));
  });
  connect(dialog, &QFileDialog::rejected, this, [this] { cancel(); });
  dialog->open();
}

void ImagePicker::presentCamera(QWidget* over) {
  if (!isCameraAvailable()) {
    base::log(QStringLiteral("ImagePicker: no camera"));
    cancel();
    return;
  }
  auto* sheet = new QWidget(over ? over->window() : nullptr, Qt::Dialog);
  sheet->setAttribute(Qt::WA_DeleteOnClose, false);
  auto* layout = new QVBoxLayout(sheet);
  auto* preview = new QVideoWidget(sheet);
  auto* buttons = new QHBoxLayout();
  auto* cancelButton = new QPushButton(QStringLiteral("取消"), sheet);
  auto* shoot = new QPushButton(QStringLiteral("拍照"), sheet);
  buttons->addWidget(cancelButton);
  buttons->addStretch();
  buttons->addWidget(shoot);
  layout->addWidget(preview, 1);
  layout->addLayout(buttons);

  auto* session = new QMediaCaptureSession(sheet);
  auto* camera = new QCamera(QMediaDevices::defaultVideoInput(), sheet);
  auto* capture = new QImageCapture(sheet);
  session->setCamera(camera);
  session->setImageCapture(capture);
  session->setVideoOutput(preview);
  connect(capture, &QImageCapture::imageCaptured, this, [this](int, const QImage& image) { finish(ui::Image(image)); });
  connect(capture, &QImageCapture::errorOccurred, this, [this](int, QImageCapture::Error, const QString& error) {
    base::log(QStringLiteral("ImagePicker: camera: %1").arg(error));
    cancel();
  });
  connect(shoot, &QPushButton::clicked, capture, [capture] { capture->capture(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
  dialog_ = sheet;
  camera->start();
  sheet->resize(over ? over->window()->size() : QSize(375, 667));
  sheet->show();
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
