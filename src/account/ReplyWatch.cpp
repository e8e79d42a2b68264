/*
 * Registers a Finished and a Failed observer per request and removes both on whichever answer with
 * the matching id arrives first.
 */
#include "account/ReplyWatch.h"

#include "ui/overlays/ProgressHud.h"

void ReplyWatch::showProgress(QWidget* view, const QString& text) {
  if (!view) return;
  ui::ProgressHud* hud = ui::ProgressHud::showHUDAddedTo(view, true);
  hud->setLabelText(text);
}

void ReplyWatch::watchRaw(QObject* owner, QWidget* hudView, const QString& name, const quint64* requestId,
                          std::function<void(const base::Notification&)> finished, std::function<void()> failed) {
  const QString finishedName = name + QStringLiteral("Finished");
  const QString failedName = name + QStringLiteral("Failed");
  // Held weakly, so the overlay is hidden only if the view still exists when the answer arrives.
  QPointer<QWidget> view(hudView);
  // Both handlers share one "done" step: stop observing, hide the overlay.
  auto done = [owner, view, finishedName, failedName] {
    auto& center = base::NotificationCenter::defaultCenter();
    center.removeObserver(owner, finishedName);
    center.removeObserver(owner, failedName);
    if (view) ui::ProgressHud::hideHUDForView(view, true);
  };
  auto& center = base::NotificationCenter::defaultCenter();
  center.addObserver(owner, finishedName, [requestId, done, finished](const base::Notification& n) {
    // The id is read through the pointer at answer time, so once the slot holds a newer id,
    // answers to the earlier call are ignored.
    if (n.requestId != *requestId) return;
    done();
    finished(n);
  });
  center.addObserver(owner, failedName, [requestId, done, failed](const base::Notification& n) {
    if (n.requestId != *requestId) return;
    done();
    if (failed) failed();
  });
}
