#include "common/MyUtil.h"

#include "common/UIImageBlur.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTransform>

#include <sys/utsname.h>

#include "base/Dispatch.h"
#include "base/Log.h"
#include "account/LoginVC.h"
#include "storyboards/SceneIds.h"
#include "ui/overlays/AlertView.h"
#include "ui/navigation/NavigationController.h"
#include "ui/overlays/ProgressHud.h"
#include "ui/lists/RefreshFooter.h"
#include "ui/lists/RefreshHeader.h"
#include "ui/lists/TableView.h"
#include "ui/navigation/Storyboard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// "%f" of the value cut at the first ".": the whole part as written by printf.
QString wholePartOf(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%f", value);
  QString text = QString::fromLatin1(buf);
  const qsizetype dot = text.indexOf(QLatin1Char('.'));
  return dot < 0 ? text : text.left(dot);
}

double secondsSinceEpoch(const QDateTime& date) { return date.toMSecsSinceEpoch() / 1000.0; }

}  // namespace

QString MyUtil::getTimeStamp(const QDateTime& date) { return wholePartOf(secondsSinceEpoch(date)); }

QString MyUtil::getNowTimeStamp() { return getTimeStamp(QDateTime::currentDateTimeUtc()); }

QString MyUtil::getRandom() { return wholePartOf(secondsSinceEpoch(QDateTime::currentDateTimeUtc()) * 1000.0); }

QString MyUtil::getRandoms() {
  const QString millis = getRandom();
  const quint32 random = QRandomGenerator::global()->generate() % 1000;
  return QStringLiteral("6") + millis + QString::number(random);
}

QDateTime MyUtil::dateFromString(const QString& text) {
  return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString MyUtil::MD5_Encode(const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

bool MyUtil::validUserPwd(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^[0-9a-zA-Z_]{6,16}$"));
  return pattern.match(text).hasMatch();
}

bool MyUtil::validMoney(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^(0|[1-9][0-9]*)(\\.[0-9]{1,2})?$"));
  return pattern.match(text).hasMatch();
}

QString MyUtil::deviceModelName(const QString& id) {
  struct Entry {
    const char* id;
    const char* name;
  };
  static const Entry kModels[] = {
      {"iPhone1,1", "iPhone 2G (A1203)"},
      {"iPhone1,2", "iPhone 3G (A1241/A1324)"},
      {"iPhone2,1", "iPhone 3GS (A1303/A1325)"},
      {"iPhone3,1", "iPhone 4 (A1332)"},
      {"iPhone3,2", "iPhone 4 (A1332)"},
      {"iPhone3,3", "iPhone 4 (A1349)"},
      {"iPhone4,1", "iPhone 4S (A1387/A1431)"},
      {"iPhone5,1", "iPhone 5 (A1428)"},
      {"iPhone5,2", "iPhone 5 (A1429/A1442)"},
      {"iPhone5,3", "iPhone 5c (A1456/A1532)"},
      {"iPhone5,4", "iPhone 5c (A1507/A1516/A1526/A1529)"},
      {"iPhone6,1", "iPhone 5s (A1453/A1533)"},
      {"iPhone6,2", "iPhone 5s (A1457/A1518/A1528/A1530)"},
      {"iPhone7,1", "iPhone 6 Plus (A1522/A1524)"},
      {"iPhone7,2", "iPhone 6 (A1549/A1586)"},
      {"iPod1,1", "iPod Touch 1G (A1213)"},
      {"iPod2,1", "iPod Touch 2G (A1288)"},
      {"iPod3,1", "iPod Touch 3G (A1318)"},
      {"iPod4,1", "iPod Touch 4G (A1367)"},
      {"iPod5,1", "iPod Touch 5G (A1421/A1509)"},
      {"iPad1,1", "iPad 1G (A1219/A1337)"},
      {"iPad2,1", "iPad 2 (A1395)"},
      {"iPad2,2", "iPad 2 (A1396)"},
      {"iPad2,3", "iPad 2 (A1397)"},
      {"iPad2,4", "iPad 2 (A1395+New Chip)"},
      {"iPad2,5", "iPad Mini 1G (A1432)"},
      {"iPad2,6", "iPad Mini 1G (A1454)"},
      {"iPad2,7", "iPad Mini 1G (A1455)"},
      {"iPad3,1", "iPad 3 (A1416)"},
      {"iPad3,2", "iPad 3 (A1403)"},
      {"iPad3,3", "iPad 3 (A1430)"},
      {"iPad3,4", "iPad 4 (A1458)"},
      {"iPad3,5", "iPad 4 (A1459)"},
      {"iPad3,6", "iPad 4 (A1460)"},
      {"iPad4,1", "iPad Air (A1474)"},
      {"iPad4,2", "iPad Air (A1475)"},
      {"iPad4,3", "iPad Air (A1476)"},
      {"iPad4,4", "iPad Mini 2G (A1489)"},
      {"iPad4,5", "iPad Mini 2G (A1490)"},
      {"iPad4,6", "iPad Mini 2G (A1491)"},
      {"i386", "iPhone Simulator"},
      {"x86_64", "iPhone Simulator"},
  };
  for (const Entry& e : kModels)
    if (id == QLatin1String(e.id)) return QString::fromUtf8(e.name);
  return id;
}

QString MyUtil::getCurrentDeviceModel() {
  struct utsname info {};
  if (uname(&info) != 0) return QString();
  return deviceModelName(QString::fromLatin1(info.machine));
}

QString MyUtil::getIPAddress() { return QStringLiteral("127.0.0.1"); }

ui::Image MyUtil::fixOrientation(const ui::Image& image) {
  using O = ui::Image::Orientation;
  if (image.isNull() || image.orientation() == O::Up) return image;
  // Qt turns clockwise for positive angles (y points down).
  QTransform turn;
  bool mirror = false;
  switch (image.orientation()) {
    case O::Up: break;
    case O::UpMirrored: mirror = true; break;
    case O::Down: turn.rotate(180); break;
    case O::DownMirrored: turn.rotate(180); mirror = true; break;
    case O::Left: turn.rotate(-90); break;
    case O::LeftMirrored: turn.rotate(-90); mirror = true; break;
    case O::Right: turn.rotate(90); break;
    case O::RightMirrored: turn.rotate(90); mirror = true; break;
  }
  QImage pixels = image.pixels().convertToFormat(QImage::Format_RGBA8888).transformed(turn);
  if (mirror) pixels = pixels.mirrored(true, false);
  return ui::Image(pixels, 1.0 * image.scale(), O::Up);
}

namespace {

// The blur runs on a copy this many times smaller (with a box as many times
// narrower) and is scaled back: the same soft picture for a sixteenth of the work.
constexpr int kBlurDownscale = 4;
// What is left of each colour channel: white text reads on the darkened picture.
constexpr int kShadePercent = 60;
constexpr qsizetype kBlurCacheSize = 8;

// Blurred pictures by the source picture's cache key (main thread only).
QHash<qint64, ui::Image>& blurCache() {
  static QHash<qint64, ui::Image> cache;
  return cache;
}

void keepBlurred(qint64 key, const ui::Image& blurred) {
  QHash<qint64, ui::Image>& cache = blurCache();
  if (cache.size() >= kBlurCacheSize) cache.clear();
  cache.insert(key, blurred);
}

}  // namespace

ui::Image MyUtil::getBlurredImage(const ui::Image& image) {
  if (image.isNull()) return image;
  const QImage full = image.pixels();
  const QSize small(std::max(1, full.width() / kBlurDownscale), std::max(1, full.height() / kBlurDownscale));
  const ui::Image copy(full.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), image.scale(),
                       image.orientation());
  const ui::Image coarse = ui::Image::fromData(copy.jpegData(0.00001));
  // Level 0.5 (a box of 21) at full size is a box of 5 on the copy.
  const ui::Image blurred = UIImageBlur::blurredImage(coarse.isNull() ? copy : coarse, 0.5 / kBlurDownscale);
  QImage out = blurred.pixels().scaled(full.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  out = out.convertToFormat(QImage::Format_RGBX8888);
  for (int y = 0; y < out.height(); ++y) {
    uchar* line = out.scanLine(y);
    for (int x = 0; x < out.width() * 4; ++x)
      if (x % 4 != 3) line[x] = static_cast<uchar>(line[x] * kShadePercent / 100);
  }
  return ui::Image(out, image.scale(), image.orientation());
}

ui::Image MyUtil::getBlurredImageByName(const QString& name) {
  static QHash<QString, ui::Image> byName;
  const auto it = byName.constFind(name);
  if (it != byName.constEnd()) return *it;
  const ui::Image blurred = getBlurredImage(ui::Image::named(name));
  byName.insert(name, blurred);
  return blurred;
}

void MyUtil::getBlurredImageLater(const ui::Image& image, QObject* receiver, std::function<void(const ui::Image&)> done) {
  if (!done) return;
  if (image.isNull()) return done(image);
  const qint64 key = image.cacheKey();
  const auto it = blurCache().constFind(key);
  if (it != blurCache().constEnd()) return done(*it);
  base::runInBackground(
      receiver, [image] { return getBlurredImage(image); },
      [key, done = std::move(done)](const ui::Image& blurred) {
        keepBlurred(key, blurred);
        done(blurred);
      });
}

// --- Messages on screen -------------------------------------------------------

namespace {

ui::ProgressHud* makeToast(QWidget* view, const QString& info) {
  auto* hud = new ui::ProgressHud(view);
  hud->setLabelText(info);
  hud->setMode(ui::ProgressHud::Mode::Text);
  hud->raise();
  hud->show(true);
  return hud;
}

}  // namespace

void MyUtil::showHud(QWidget* view, const QString& info) {
  // A toast without text would be an empty dark box over the screen.
  if (!view || info.trimmed().isEmpty()) return;
  ui::ProgressHud* hud = makeToast(view, info);
  // The toast is the context: a view torn down meanwhile takes the toast and
  // the pending removal with it.
  base::dispatchAfter(kToastSeconds, hud, [hud] { hud->removeFromSuperview(); });
}

void MyUtil::showLongHud(QWidget* view, const QString& info) {
  if (!view || info.trimmed().isEmpty()) return;
  makeToast(view, info);
}

void MyUtil::showDelayAlert(ui::AlertView* alert) {
  if (!alert) return;
  // Until it shows, the alert has no parent and is kept by this task.
  base::dispatchAfter(kDelayAlertSeconds, alert, [alert] { alert->show(); });
}

void MyUtil::showLoginVC(ui::ViewController* presenter) {
  if (!presenter) return;
  auto* login = storyboards::instantiate(storyboards::kLoginVC);
  if (!login) return;
  presenter->presentViewController(new ui::NavigationController(login), true);
}

// --- Refresh frames -----------------------------------------------------------

QList<ui::Image> MyUtil::getIdleImages() {
  QList<ui::Image> frames;
  frames.reserve(60);
  for (int i = 1; i <= 60; ++i) frames.append(ui::Image::named(QStringLiteral("car_nosmoke%1").arg((i & 1) + 1)));
  return frames;
}

QList<ui::Image> MyUtil::getRefreshingImages() {
  QList<ui::Image> frames;
  for (int i = 1; i <= 4; ++i) frames.append(ui::Image::named(QStringLiteral("car%1").arg(i)));
  return frames;
}

void MyUtil::setExtraCellLineHidden(ui::TableView* table) {
  if (!table) return;
  // Of no height: the content ends with the last row.
  auto* footer = new ui::View(QRectF(0, 0, 0, 0), nullptr);
  footer->setBackgroundColor(Qt::transparent);
  table->setTableFooterView(footer);
}

ui::RefreshHeader* MyUtil::makeRefreshHeader(QObject* receiver, std::function<void()> action) {
  using State = ui::RefreshControl::State;
  auto* header = ui::RefreshHeader::withAction(receiver, std::move(action));
  const QList<ui::Image> refreshing = getRefreshingImages();
  header->setImages(getIdleImages(), State::Idle);
  header->setImages(refreshing, State::Pulling);
  header->setImages(refreshing, State::Refreshing);
  header->setLastUpdatedTimeLabelHidden(true);
  header->setStateLabelHidden(true);
  return header;
}

ui::RefreshFooter* MyUtil::makeRefreshFooter(QObject* receiver, std::function<void()> action) {
  using State = ui::RefreshControl::State;
  auto* footer = ui::RefreshFooter::withAction(receiver, std::move(action));
  const QList<ui::Image> idle = getIdleImages();
  footer->setImages(idle, State::Idle);
  footer->setImages(idle, State::Pulling);
  footer->setImages(idle, State::Refreshing);
  return footer;
}

// --- Permissions --------------------------------------------------------------

bool MyUtil::canUseCamera(ui::ImagePicker::AuthorizationStatus status) {
  using S = ui::ImagePicker::AuthorizationStatus;
  return status != S::Restricted && status != S::Denied;
}

bool MyUtil::canUseAlbum(ui::ImagePicker::AuthorizationStatus status) {
  using S = ui::ImagePicker::AuthorizationStatus;
  return status != S::Restricted && status != S::Denied;
}

bool MyUtil::canUseCamera() { return canUseCamera(ui::ImagePicker::cameraAuthorizationStatus()); }

bool MyUtil::canUseAlbum() { return canUseAlbum(ui::ImagePicker::albumAuthorizationStatus()); }
