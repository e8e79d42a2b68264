#include "net/ServerRequest.h"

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

quint64 ServerRequestBase::start(std::function<quint64()> call,
                                 std::function<void(const base::Notification&)> finished) {
  if (!owner_ || !call) return 0;
  if (slot_) slot_->cancel();
  auto* wait = new ServerRequestWait(owner_);
  QPointer<ServerRequestWait> guard(wait);

  std::function<void()> failed = failed_;
  if (!failed) {
    QPointer<QWidget> toastView = toastView_ ? toastView_ : overlayView_;
    failed = [toastView] {
      if (toastView) ui::ProgressHud::showToast(toastView, QStringLiteral("网络异常"));
    };
  }
  auto& center = base::NotificationCenter::defaultCenter();
  center.addObserver(wait, finishedName_, [wait, finished, failed](const base::Notification& n) {
    if (wait->done || n.requestId != wait->requestId) return;
    wait->end();
    finished(n);
  });
  center.addObserver(wait, failedName_, [wait, failed](const base::Notification& n) {
    if (wait->done || n.requestId != wait->requestId) return;
    wait->end();
    failed();
  });
  if (overlay_ && overlayView_) {
    wait->hud = ui::ProgressHud::showHUDAddedTo(overlayView_, true);
    wait->hud->setLabelText(overlayText_);
  }
  if (slot_) slot_->wait_ = wait;
  const quint64 id = call();
  if (guard) guard->requestId = id;
  if (id == 0 && guard) guard->end();
  return id;
}
