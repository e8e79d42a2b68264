/*
 * Shared UI helpers: toasts and delayed alerts, presenting the login screen, hiding a table's
 * extra row lines, and refresh header and footer controls animated with the car image frames.
 */
#include "common/MyUtil.h"

#include "account/LoginVC.h"
#include "base/Dispatch.h"
#include "storyboards/SceneIds.h"
#include "ui/lists/RefreshFooter.h"
#include "ui/lists/RefreshHeader.h"
#include "ui/lists/TableView.h"
#include "ui/navigation/NavigationController.h"
#include "ui/overlays/AlertView.h"

// --- Messages on screen -------------------------------------------------------

void MyUtil::showHud(QWidget* view, const QString& info) { ui::ProgressHud::showToast(view, info); }

void MyUtil::showLongHud(QWidget* view, const QString& info) { ui::ProgressHud::showText(view, info); }

void MyUtil::showDelayAlert(ui::AlertView* alert) {
  // A null alert is ignored.
  if (!alert) return;
  // Until it shows, the alert has no parent and is kept by this task.
  base::dispatchAfter(kDelayAlertSeconds, alert, [alert] { alert->show(); });
}

void MyUtil::showLoginVC(ui::ViewController* presenter) {
  // Does nothing without a presenter, or when the login scene cannot be made.
  if (!presenter) return;
  auto* login = storyboards::instantiate(storyboards::kLoginVC);
  if (!login) return;
  // The login screen is presented inside a new navigation controller of its own.
  presenter->presentViewController(new ui::NavigationController(login), true);
}

// --- Refresh frames -----------------------------------------------------------

QList<ui::Image> MyUtil::getIdleImages() {
  QList<ui::Image> frames;
  frames.reserve(60);
  // Sixty frames that alternate between two images: odd i gives car_nosmoke2, even i gives
  // car_nosmoke1.
  for (int i = 1; i <= 60; ++i) frames.append(ui::Image::named(QStringLiteral("car_nosmoke%1").arg((i & 1) + 1)));
  return frames;
}

QList<ui::Image> MyUtil::getRefreshingImages() {
  QList<ui::Image> frames;
  // Four frames, car1 to car4, in that order.
  for (int i = 1; i <= 4; ++i) frames.append(ui::Image::named(QStringLiteral("car%1").arg(i)));
  return frames;
}

void MyUtil::setExtraCellLineHidden(ui::TableView* table) {
  if (!table) return;
  // Of no height: the content ends with the last row.
  auto* footer = new ui::View(QRectF(0, 0, 0, 0), nullptr);
  footer->setBackgroundColor(Qt::transparent);
  // Replaces any footer view the table already had.
  table->setTableFooterView(footer);
}

ui::RefreshHeader* MyUtil::makeRefreshHeader(QObject* receiver, std::function<void()> action) {
  using State = ui::RefreshControl::State;
  auto* header = ui::RefreshHeader::withAction(receiver, std::move(action));
  // Idle shows the sixty alternating frames; pulling and refreshing share the four-frame loop,
  // which is loaded once here. Both labels are hidden, so only the images show.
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
  // The footer uses the idle frames in every state.
  const QList<ui::Image> idle = getIdleImages();
  footer->setImages(idle, State::Idle);
  footer->setImages(idle, State::Pulling);
  footer->setImages(idle, State::Refreshing);
  return footer;
}
