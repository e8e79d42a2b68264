#pragma once
// One server request in one expression:
//
//   ServerRequest(this, UserDAL::kResetPwd)
//       .overlay(view(), u"密码修改中，请稍候"_s)
//       .onFinished([this](const ResultModel& result) { resetPwdFinished(result); })
//       .send([&] { return UserDAL::sharedManager()->resetPwd(code, oldPwd, newPwd); });
//
// send() starts waiting for <name>Finished / <name>Failed, shows the overlay
// (if asked), makes the call and keeps the request id it returns. Only the
// answer carrying that id is taken; on it the wait ends, this request's own
// overlay is hidden (never another request's) and the handler runs.
// Without onFailed, a failure toasts "网络异常" over the overlay's view (or
// the view given to toastOn). A Finished answer with a record of another
// type is a programming error: it is logged and handled as a failure.
//
// The wait belongs to `owner`: when the owner is destroyed nothing runs.
// A screen that wants only its latest answer passes a PendingRequest slot to
// replacing(): sending through the slot drops the wait it held before.
// Main thread only.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include "base/NotificationCenter.h"
#include "net/ReplyName.h"

namespace ui {
class ProgressHud;
}

class ServerRequestWait;

// A screen's slot for the one request it keeps waiting for.
class PendingRequest {
 public:
  PendingRequest() = default;
  ~PendingRequest() { cancel(); }
  PendingRequest(const PendingRequest&) = delete;
  PendingRequest& operator=(const PendingRequest&) = delete;

  // Stops waiting: no handler runs, the overlay of that request is hidden.
  void cancel();
  bool isPending() const;
  // Id of the request waited for, 0 when none.
  quint64 requestId() const;

 private:
  friend class ServerRequestBase;
  QPointer<ServerRequestWait> wait_;
};

class ServerRequestBase {
 public:
  // Where the failure toast goes when no overlay view is given.
  ServerRequestBase& toastOn(QWidget* view);

 protected:
  ServerRequestBase(QObject* owner, QString finishedName, QString failedName);

  quint64 start(std::function<quint64()> call, std::function<void(const base::Notification&)> finished);

  QObject* owner_;
  QString finishedName_;
  QString failedName_;
  QPointer<QWidget> overlayView_;
  QString overlayText_;
  bool overlay_ = false;
  QPointer<QWidget> toastView_;
  std::function<void()> failed_;
  PendingRequest* slot_ = nullptr;
};

template <class Record>
class ServerRequest : public ServerRequestBase {
 public:
  ServerRequest(QObject* owner, ReplyName<Record> name)
      : ServerRequestBase(owner, name.finished(), name.failed()) {}

  // Shows the progress overlay over `view` with `text` while the request runs.
  ServerRequest& overlay(QWidget* view, const QString& text) {
    overlayView_ = view;
    overlayText_ = text;
    overlay_ = true;
    return *this;
  }
  ServerRequest& toastOn(QWidget* view) {
    ServerRequestBase::toastOn(view);
    return *this;
  }
  ServerRequest& onFinished(std::function<void(const Record&)> handler) {
    finished_ = std::move(handler);
    return *this;
  }
  // Replaces the default failure handling (the "网络异常" toast); the
  // overlay is hidden before it runs.
  ServerRequest& onFailed(std::function<void()> handler) {
    failed_ = std::move(handler);
    return *this;
  }
  ServerRequest& replacing(PendingRequest& slot) {
    slot_ = &slot;
    return *this;
  }

  // Makes the call (which returns the request id) and waits for its answer.
  quint64 send(std::function<quint64()> call) {
    auto finished = finished_;
    auto failed = failed_;
    const QString name = finishedName_;
    return start(std::move(call), [finished, failed, name](const base::Notification& n) {
      if (auto record = n.objectAs<Record>()) {
        if (finished) finished(*record);
        return;
      }
      qCritical("programming error: %s carried a record of another type", qPrintable(name));
      if (failed) failed();
    });
  }

 private:
  std::function<void(const Record&)> finished_;
};
