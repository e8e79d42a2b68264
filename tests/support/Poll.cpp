/*
 * Polls a condition between short rounds of event processing until it holds or a deadline passes.
 */
#include "Poll.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace test_support {

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const QDeadlineTimer deadline(timeout);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The short sleep stops the loop from spinning hard when no events are pending.
    QThread::msleep(1);
  }
  return true;
}

}  // namespace test_support
