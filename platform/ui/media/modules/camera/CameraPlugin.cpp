// The camera module: a capture window over Qt Multimedia, loaded by the app
// the first time it asks for a camera.

#include <QCamera>
#include <QHBoxLayout>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QObject>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoWidget>

#include <memory>

#include "ui/media/MediaModules.h"

namespace {

// Reports whether any video input exists, and builds a capture dialog that shows a live preview
// from the default camera, with a cancel button and a shoot button. A capture session links the
// camera, the image capture and the preview widget, all owned by the sheet. Each sheet answers its
// caller at most once: a flag shared by the three callbacks is set by the first of a captured
// image, a capture error or a cancel, and every later one returns without calling out. Closing the
// sheet does not delete it, so whoever receives the returned widget decides when it goes away.
class CameraPlugin : public QObject, public ui::CameraModule {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID ORVANE_CAMERA_MODULE_IID)
  Q_INTERFACES(ui::CameraModule)
 public:
  bool hasCamera() override { return !QMediaDevices::videoInputs().isEmpty(); }

  QWidget* createCaptureSheet(QWidget* parent, std::function<void(const QImage&)> captured,
                              std::function<void(const QString&)> failed, std::function<void()> cancelled) override {
    auto* sheet = new QWidget(parent, Qt::Dialog);
    // Closing only hides the sheet, so the returned pointer stays valid until the caller or the
    // parent deletes it.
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

    // Session, camera and capture are children of the sheet, so deleting the sheet also frees
    // them.
    auto* session = new QMediaCaptureSession(sheet);
    auto* camera = new QCamera(QMediaDevices::defaultVideoInput(), sheet);
    auto* capture = new QImageCapture(sheet);
    session->setCamera(camera);
    session->setImageCapture(capture);
    session->setVideoOutput(preview);
    // Exactly one answer per sheet.
    auto answered = std::make_shared<bool>(false);
    connect(capture, &QImageCapture::imageCaptured, sheet, [answered, captured](int, const QImage& image) {
      // std::exchange sets the flag and returns its old value: the first answer sees false and
      // goes through, and anything after it (an image arriving after a cancel, say) is dropped.
      if (std::exchange(*answered, true)) return;
      if (captured) captured(image);
    });
    connect(capture, &QImageCapture::errorOccurred, sheet,
            [answered, failed](int, QImageCapture::Error, const QString& error) {
              if (std::exchange(*answered, true)) return;
              if (failed) failed(error);
            });
    // Shoot can be pressed again, but only the first image or error reaches the caller.
    connect(shoot, &QPushButton::clicked, capture, [capture] { capture->capture(); });
    connect(cancelButton, &QPushButton::clicked, sheet, [answered, cancelled] {
      if (std::exchange(*answered, true)) return;
      if (cancelled) cancelled();
    });
    camera->start();
    // The sheet fills its parent; with no parent it gets a fixed 375 by 667 size.
    sheet->resize(parent ? parent->size() : QSize(375, 667));
    sheet->show();
    return sheet;
  }
};

}  // namespace

#include "CameraPlugin.moc"
