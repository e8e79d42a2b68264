#pragma once
// One server request in one expression:
//
//   ServerRequest(this, UserDAL::kResetPwd({.user_code = code, .pwd = oldPwd, .new_pwd = newPwd}))
//       .overlay(view(), u"密码修改中，请稍候"_s)
//       .onSuccess([this](const ResultModel& result) { resetPwdFinished(result); })
//       .send();
//
// send() starts waiting for <name>Finished / <name>Failed, shows the overlay
// (if asked), makes the operation's call and keeps the request id it returns.
// Only the answer carrying that id is taken; on it the wait ends, this
// request's own overlay is hidden (never another request's), the `always`
// step runs and then the step of the outcome:
// - an answer: onFinished gets every answer, the screen judging its code;
//   or onSuccess gets an accepted answer (return_code not 0) and a refusal
//   (return_code 0) toasts its return_info, unless onRefused handles it;
// - a failure: the onFailed step, then the "网络异常" toast (unless
//   noFailureToast()).
// Toasts go on the view given to toastOn, else the overlay's view, else the
// view of the owner when the owner is a view controller.
// A Finished answer with a record of another type is a programming error:
// it is logged and handled as a failure.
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
#include "net/Operation.h"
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
  // Where the toasts go instead of the overlay's or the owner's view.
  ServerRequestBase& toastOn(QWidget* view);

 protected:
  ServerRequestBase(QObject* owner, QString finishedName, QString failedName);

  // Shows a text where this request's toasts go (see toastOn); resolved when
  // it is shown, nothing when that view is gone.
  std::function<void(const QString&)> toaster() const;
  // The failure path: the screen's step, then the toast unless turned off.
  std::function<void()> failure() const;
  // `finished` gets every Finished answer to the request; failures take the
  // failure path. The `always` step runs first in both.
  quint64 start(std::function<quint64()> call, std::function<void(const base::Notification&)> finished);

  QObject* owner_;
  QString finishedName_;
  QString failedName_;
  QPointer<QWidget> overlayView_;
  QString overlayText_;
  bool overlay_ = false;
  QPointer<QWidget> toastView_;
  std::function<void()> failed_;
  bool failureToast_ = true;
  std::function<void()> always_;
  PendingRequest* slot_ = nullptr;
};

template <class Record>
class ServerRequest : public ServerRequestBase {
 public:
  // The operation's call is made by send().
  ServerRequest(QObject* owner, Operation<Record> operation)
      : ServerRequestBase(owner, operation.name().finished(), operation.name().failed()),
        call_([operation] { return operation.send(); }) {}
  // Waits for answers under `name` to a call that send(call) makes.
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
  // Every answer, accepted or refused (no refusal toast); not with onSuccess.
  ServerRequest& onFinished(std::function<void(const Record&)> handler) {
    finished_ = std::move(handler);
    return *this;
  }
  // An accepted answer (return_code not 0); a refusal toasts its return_info.
  ServerRequest& onSuccess(std::function<void(const Record&)> handler) {
    success_ = std::move(handler);
    return *this;
  }
  // A refusal (return_code 0), instead of its toast.
  ServerRequest& onRefused(std::function<void(const Record&)> handler) {
    refused_ = std::move(handler);
    return *this;
  }
  // A failure, before the "网络异常" toast.
  ServerRequest& onFailed(std::function<void()> handler) {
    failed_ = std::move(handler);
    return *this;
  }
  // A failure shows no toast (the screen says it otherwise, or not at all).
  ServerRequest& noFailureToast() {
    failureToast_ = false;
    return *this;
  }
  // What every outcome does first (answer, refusal or failure), once the
  // overlay is hidden.
  ServerRequest& always(std::function<void()> step) {
    always_ = std::move(step);
    return *this;
  }
  ServerRequest& replacing(PendingRequest& slot) {
    slot_ = &slot;
    return *this;
  }

  // Sends the operation the request was made with and waits for its answer.
  quint64 send() { return send(call_); }
  // Makes the call (which returns the request id) and waits for its answer.
  quint64 send(std::function<quint64()> call) {
    Q_ASSERT(!(finished_ && success_));
    auto finished = finished_;
    auto success = success_;
    auto refused = refused_;
    auto failure = this->failure();
    auto toast = toaster();
    const QString name = finishedName_;
    return start(std::move(call), [=](const base::Notification& n) {
      const auto record = n.objectAs<Record>();
      if (!record) {
        qCritical("programming error: %s carried a record of another type", qPrintable(name));
        failure();
        return;
      }
      if (finished) {
        finished(*record);
      } else if (record->return_code != 0) {
        if (success) success(*record);
      } else if (refused) {
        refused(*record);
      } else {
        toast(record->return_info);
      }
    });
  }

 private:
  std::function<quint64()> call_;
  std::function<void(const Record&)> finished_;
  std::function<void(const Record&)> success_;
  std::function<void(const Record&)> refused_;
};
