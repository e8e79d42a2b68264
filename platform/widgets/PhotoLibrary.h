#pragma once
// The photo library: photos are the image files of a folder (the user's
// Pictures folder unless set otherwise), listed newest first, and images of
// them are asked for at a target size. Decoding runs on the thread pool;
// answers come on the main thread.
//
// An image request answers, aspect fit inside the target size (never larger
// than the photo), turned upright: in the opportunistic mode first a small
// degraded preview (info.degraded) and then exactly one final image; in the
// high-quality mode exactly one final image. A file that cannot be read
// answers once, with a null image and info.error set.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSizeF>
#include <QString>

#include <functional>

#include "ui/views/Image.h"

namespace widgets {

// One photo of the library.
struct PhotoAsset {
  QString path;
  QDateTime modified;
  bool operator==(const PhotoAsset& other) const { return path == other.path; }
};

class PhotoLibrary {
 public:
  enum class DeliveryMode { Opportunistic, HighQualityFormat };
  enum class ContentMode { AspectFit };
  struct Options {
    DeliveryMode deliveryMode = DeliveryMode::Opportunistic;
  };
  // What comes with an image: "PHImageResultIsDegradedKey" of the phone's
  // library is `degraded`.
  struct Info {
    bool degraded = false;
    QString error;
  };
  using ResultHandler = std::function<void(const ui::Image& image, const Info& info)>;

  static PhotoLibrary& defaultManager();

  // Asks for an image of `asset`; `handler` is dropped when `context` is
  // destroyed first. Returns at once.
  void requestImage(const PhotoAsset& asset, const QSizeF& targetSize, ContentMode contentMode, const Options& options,
                    QObject* context, ResultHandler handler);

  // The photos of `folder` that Qt can read by their name (JPEG, PNG, …),
  // newest first (name order between equal times).
  static QList<PhotoAsset> assetsInFolder(const QString& folder);
  // The folder the album opens at: the user's Pictures folder, or the one set.
  static QString defaultFolder();
  static void setDefaultFolder(const QString& folder);

  // The decoding itself (any thread): the image at `path` fitted inside
  // `maxPixels` (empty: full size), upright; null when unreadable.
  static QImage decode(const QString& path, const QSize& maxPixels);

 private:
  PhotoLibrary() = default;
};

}  // namespace widgets
