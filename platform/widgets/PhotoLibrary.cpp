/*
 * Decodes image files at a bounded size and answers each request with one or two background
 * decodes; it also lists a folder's readable images newest first. The singleton holds no state of
 * its own. The folder override lives in a function-local static, and an empty string there means
 * it is unset.
 */
#include "widgets/PhotoLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>

#include <algorithm>

#include "base/Dispatch.h"

namespace widgets {
namespace {

QString& folderOverride() {
  static QString folder;
  return folder;
}

// The preview is this share of the final size.
constexpr int kPreviewDivisor = 8;

}  // namespace

PhotoLibrary& PhotoLibrary::defaultManager() {
  static PhotoLibrary library;
  return library;
}

QImage PhotoLibrary::decode(const QString& path, const QSize& maxPixels) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  if (!reader.canRead()) return {};
  QSize size = reader.size();
  // The header size comes before auto-rotation, so a quarter-turned photo swaps its width and
  // height before being compared with maxPixels upright.
  if (reader.transformation() & QImageIOHandler::TransformationRotate90) size.transpose();
  if (size.isValid() && !maxPixels.isEmpty() && (size.width() > maxPixels.width() || size.height() > maxPixels.height())) {
    QSize fitted = size.scaled(maxPixels, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    // setScaledSize works in the file's own orientation, so the fitted size is turned back. A
    // 4000x3000 file shown rotated, fitted into 1000x1000, becomes 750x1000 upright and is asked
    // for as 1000x750.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90) fitted.transpose();
    reader.setScaledSize(fitted);
  }
  QImage image = reader.read();
  if (image.isNull()) return {};
  // Also catches files whose header gave no valid size. Images already inside maxPixels are never
  // enlarged.
  if (!maxPixels.isEmpty() && (image.width() > maxPixels.width() || image.height() > maxPixels.height()))
    image = image.scaled(maxPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return image;
}

void PhotoLibrary::requestImage(const PhotoAsset& asset, const QSizeF& targetSize, ContentMode, const Options& options,
                                QObject* context, ResultHandler handler) {
  const QSize target = targetSize.toSize();
  const QString path = asset.path;
  // Both decodes call the same handler object through this shared pointer.
  auto shared = std::make_shared<ResultHandler>(std::move(handler));
  if (options.deliveryMode == DeliveryMode::Opportunistic && !target.isEmpty()) {
    // An 800x600 target gives a 100x75 preview, and tiny targets are kept at 1x1 or more.
    const QSize small = (target / kPreviewDivisor).expandedTo(QSize(1, 1));
    base::runInBackground(context, [path, small] { return decode(path, small); }, [shared](QImage image) {
      // A preview only when there is one; the final answer reports a failure.
      if (!image.isNull()) (*shared)(ui::Image(std::move(image)), Info{true, {}});
    });
  }
  // An empty target decodes at full size, and no preview is made for it.
  base::runInBackground(context, [path, target] { return decode(path, target); }, [shared, path](QImage image) {
    if (image.isNull())
      (*shared)(ui::Image(), Info{false, QStringLiteral("cannot read %1").arg(path)});
    else
      (*shared)(ui::Image(std::move(image)), Info{false, {}});
  });
}

QList<PhotoAsset> PhotoLibrary::assetsInFolder(const QString& folder) {
  QStringList patterns;
  // Patterns are built from supportedImageFormats and matched case-sensitively; a second pass
  // below adds the upper-case extensions.
  for (const QByteArray& format : QImageReader::supportedImageFormats())
    patterns << QStringLiteral("*.") + QString::fromLatin1(format);
  QList<PhotoAsset> out;
  const QFileInfoList files =
      QDir(folder).entryInfoList(patterns, QDir::Files | QDir::Readable | QDir::CaseSensitive, QDir::Name);
  for (const QFileInfo& info : files) out.append(PhotoAsset{info.absoluteFilePath(), info.lastModified()});
  // Upper-case extensions too (IMG_0001.JPG).
  QStringList upper;
  for (const QString& p : patterns) upper << p.toUpper();
  // PhotoAsset equality compares only paths, so the empty date still finds a file that is already
  // listed.
  for (const QFileInfo& info : QDir(folder).entryInfoList(upper, QDir::Files | QDir::Readable | QDir::CaseSensitive))
    if (!out.contains(PhotoAsset{info.absoluteFilePath(), {}})) out.append(PhotoAsset{info.absoluteFilePath(), info.lastModified()});
  // stable_sort keeps the earlier order among photos that share a modification time.
  std::stable_sort(out.begin(), out.end(), [](const PhotoAsset& a, const PhotoAsset& b) { return a.modified > b.modified; });
  return out;
}

QString PhotoLibrary::defaultFolder() {
  if (!folderOverride().isEmpty()) return folderOverride();
  return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

void PhotoLibrary::setDefaultFolder(const QString& folder) { folderOverride() = folder; }

}  // namespace widgets
