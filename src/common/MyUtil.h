#pragma once
// Class operations shared by the screens: toasts, delayed alerts, the login
// presenter and the look of every list (refresh frames, header and footer,
// no separators below the last row). Main thread only.

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

#include "ui/overlays/ProgressHud.h"
#include "ui/views/Image.h"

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

  static constexpr double kToastSeconds = ui::ProgressHud::kToastSeconds;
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
};
