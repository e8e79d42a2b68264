#pragma once
// How the account screens wait for a server reply: observe <name>Finished and
// <name>Failed right before the call, take only the answer whose request id
// matches the one the call returned, and on that answer first drop both
// observations and hide the progress overlay of the screen's view (animated),
// then act. Registrations belong to the screen and end with it.
// Main thread only.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include "base/NotificationCenter.h"

class ReplyWatch {
 public:
  ReplyWatch() = delete;

  // `requestId` points at the screen's slot for the id of the call about to
  // be made; it is read when an answer arrives.
  template <class Record>
  static void watch(QObject* owner, QWidget* hudView, const QString& name, const quint64* requestId,
                    std::function<void(const Record& result)> finished, std::function<void()> failed) {
    watchRaw(owner, hudView, name, requestId,
             [finished = std::move(finished), failed](const base::Notification& n) {
               if (auto record = n.objectAs<Record>())
                 finished(*record);
               else if (failed)
                 failed();
             },
             std::move(failed));
  }

  // Shows the progress overlay with `text` over `view`, animated.
  static void showProgress(QWidget* view, const QString& text);

 private:
  static void watchRaw(QObject* owner, QWidget* hudView, const QString& name, const quint64* requestId,
                       std::function<void(const base::Notification&)> finished, std::function<void()> failed);
};
