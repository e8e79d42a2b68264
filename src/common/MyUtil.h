#pragma once
// Class operations shared by the screens: toasts, delayed alerts, the login
// presenter, refresh frames, time stamps and client-made codes, password
// hashing and checks, permission checks, device facts and images.
// Main thread only.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>  // before ui/ImagePicker.h, whose inline getter needs the full type

#include "ui/views/Image.h"
#include "ui/media/ImagePicker.h"



#include <functional>

namespace ui {
class AlertView;
class RefreshFooter;
class RefreshHeader;
class TableView;
class ViewController;
}  // namespace ui

class MyUtil {
 public:
  MyUtil() = delete;

  // Toast: a text-only overlay over `view`, shown animated and removed at once
  // 1.0 s later (kToastSeconds). Returns at once.
  static void showHud(QWidget* view, const QString& info);
  // The same overlay, never removed by this call.
  static void showLongHud(QWidget* view, const QString& info);
  // Keeps `alert` (already built) and shows it 0.4 s later (kDelayAlertSeconds)
  // above the key window, so it stands over whatever screen is there by then.
  static void showDelayAlert(ui::AlertView* alert);
  // Presents the login screen ("Other"/"loginVC") inside a new navigation
  // controller, modally and animated, from `presenter`. Logs and does nothing
  // when that scene is not registered.
  static void showLoginVC(ui::ViewController* presenter);

  static constexpr double kToastSeconds = 1.0;
  static constexpr double kDelayAlertSeconds = 0.4;

  // Frames of the pull-to-refresh car: 60 idle frames (car_nosmoke2,
  // car_nosmoke1, ... alternately) and the 4 refreshing frames car1..car4.
  static QList<ui::Image> getIdleImages();
  static QList<ui::Image> getRefreshingImages();

  // Gives `table` an empty, clear footer view of no height so that no
  // separator lines are drawn below its last row.
  static void setExtraCellLineHidden(ui::TableView* table);

  // The pull-to-refresh look of every list: a header showing the idle frames
  // while idle and the refreshing frames while pulling and refreshing, with
  // its time and state labels hidden; and an automatic load-more footer
  // showing the idle frames while idle, pulling and refreshing. `action` runs
  // when refreshing begins, unless `receiver` is gone. Attach the result with
  // ScrollView::setRefreshHeader() / setRefreshFooter().
  static ui::RefreshHeader* makeRefreshHeader(QObject* receiver, std::function<void()> action);
  static ui::RefreshFooter* makeRefreshFooter(QObject* receiver, std::function<void()> action);

  // Whether the customer allows the camera / the photo album.
  static bool canUseCamera();
  static bool canUseAlbum();
  // The rules behind them, for a given authorisation status: refused only
  // when restricted or denied.
  static bool canUseCamera(ui::ImagePicker::AuthorizationStatus status);
  static bool canUseAlbum(ui::ImagePicker::AuthorizationStatus status);

  // Whole seconds since 1970-01-01 UTC as a decimal text ("0" for the epoch).
  static QString getTimeStamp(const QDateTime& date);
  static QString getNowTimeStamp();
  // Milliseconds since 1970 as a decimal text.
  static QString getRandom();
  // "6" + milliseconds since 1970 + a random number 0..999: order codes and
  // upload file names.
  static QString getRandoms();
  // "yyyy-MM-dd HH:mm:ss" in local time; an invalid QDateTime when it does not parse.
  static QDateTime dateFromString(const QString& text);

  // 32 lower-case hexadecimal digits of the MD5 of the text's UTF-8 bytes.
  static QString MD5_Encode(const QString& text);
  // 6 to 16 ASCII letters, digits or underscores.
  static bool validUserPwd(const QString& text);
  // "0" or a whole number without leading zero, optionally with one or two decimals.
  static bool validMoney(const QString& text);

  // Marketing name for the machine identifier (uname's machine field here).
  static QString getCurrentDeviceModel();
  static QString deviceModelName(const QString& machineIdentifier);
  static QString getIPAddress();

  // The image turned so that its pixels stand upright (orientation up); an
  // upright image is returned as it is.
  static ui::Image fixOrientation(const ui::Image& image);
  // The My page background: the image through a very low-quality JPEG,
  // blurred as at level 0.5 (worked out on a copy a quarter of the size,
  // scaled back to the image's size) and darkened so that white text reads on
  // it. Any thread.
  static ui::Image getBlurredImage(const ui::Image& image);
  // The same for a bundle image, worked out once per name. Main thread.
  static ui::Image getBlurredImageByName(const QString& name);
  // The same for `image`, handed to `done` on the main thread: at once when
  // this picture was blurred before, else when the thread pool has done it
  // (dropped if `receiver` is gone by then). Main thread.
  static void getBlurredImageLater(const ui::Image& image, QObject* receiver,
                                   std::function<void(const ui::Image&)> done);
};
