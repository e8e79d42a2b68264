/*
 * Runs one screen request. start registers a ServerRequestWait that observes the finished and
 * failed names, optionally shows a progress overlay, then sends the call and records its id. Only
 * a notification carrying that id ends the wait, which removes its observers and overlay, then
 * runs the always step followed by the success or failure step. A PendingRequest slot lets the
 * screen cancel the request or ask whether it is still running.
 */
#include "net/ServerRequest.h"

#include "ui/navigation/ViewController.h"
#include "ui/overlays/ProgressHud.h"

// The wait of one request: observes both names as its own observer (so two
// requests of one screen never replace each other's registrations), and is a
// child of the request's owner, so it dies with it.
class ServerRequestWait : public QObject {
 public:
  explicit ServerRequestWait(QObject* owner) : QObject(owner) {}
  ~ServerRequestWait() override { hideOverlay(); }

  void end() {
    auto& center = base::NotificationCenter::defaultCenter();
    center.removeObserver(this);
    hideOverlay();
    // done is set before deleteLater, so a later cancel, or a check before deletion, sees the wait
    // as over and does nothing.
    done = true;
    deleteLater();
  }

  void hideOverlay() {
    if (hud) hud->hide(true);
    hud = nullptr;
  }

  quint64 requestId = 0;
  bool done = false;
  QPointer<ui::ProgressHud> hud;
};

void PendingRequest::cancel() {
  if (wait_ && !wait_->done) wait_->end();
  wait_ = nullptr;
}

bool PendingRequest::isPending() const { return wait_ && !wait_->done; }

quint64 PendingRequest::requestId() const { return isPending() ? wait_->requestId : 0; }

ServerRequestBase::ServerRequestBase(QObject* owner, QString finishedName, QString failedName)
    : owner_(owner), finishedName_(std::move(finishedName)), failedName_(std::move(failedName)) {}

ServerRequestBase& ServerRequestBase::toastOn(QWidget* view) {
  toastView_ = view;
  return *this;
}

std::function<void(const QString&)> ServerRequestBase::toaster() const {
  // The owner's own view is used only when neither toastOn nor an overlay view supplies one. The
  // view is looked up when the toast is shown, and an owner that is gone or is not a
  // ViewController shows nothing.
  const bool ownerView = !toastView_ && !(overlay_ && overlayView_);
  QPointer<QWidget> view = toastView_ ? toastView_ : overlayView_;
  QPointer<ui::ViewController> controller = ownerView ? qobject_cast<ui::ViewController*>(owner_) : nullptr;
  return [ownerView, view, controller](const QString& text) {
    QWidget* target = ownerView ? (controller ? controller->view() : nullptr) : view.data();
    if (target) ui::ProgressHud::showToast(target, text);
  };
}

std::function<void()> ServerRequestBase::failure() const {
  std::function<void()> step = failed_;
  std::function<void(const QString&)> toast = failureToast_ ? toaster() : nullptr;
  return [step, toast] {
    if (step) step();
    if (toast) toast(QStringLiteral("网络异常"));
  };
}

quint64 ServerRequestBase::start(std::function<quint64()> call,
                                 std::function<void(const base::Notification&)> finished) {
  if (!owner_ || !call) return 0;
  // A slot holds one request at a time, so starting another cancels the earlier wait first.
  if (slot_) slot_->cancel();
  auto* wait = new ServerRequestWait(owner_);
  QPointer<ServerRequestWait> guard(wait);

  std::function<void()> failed = failure();
  std::function<void()> always = always_;
  auto& center = base::NotificationCenter::defaultCenter();
  center.addObserver(wait, finishedName_, [wait, always, finished](const base::Notification& n) {
    if (wait->done || n.requestId != wait->requestId) return;
    wait->end();
    if (always) always();
    finished(n);
  });
  center.addObserver(wait, failedName_, [wait, always, failed](const base::Notification& n) {
    if (wait->done || n.requestId != wait->requestId) return;
    wait->end();
    if (always) always();
    failed();
  });
  if (overlay_ && overlayView_) {
    wait->hud = ui::ProgressHud::showHUDAddedTo(overlayView_, true);
    wait->hud->setLabelText(overlayText_);
  }
  if (slot_) slot_->wait_ = wait;
  const quint64 id = call();
  // The guard covers the wait being destroyed during call(). An id of 0 means nothing started, so
  // the wait is ended at once and 0 is returned.
  if (guard) guard->requestId = id;
  if (id == 0 && guard) guard->end();
  return id;
}
