/*
 * Counts down once per second from kSeconds, showing the remaining seconds on the button and
 * disabling it. At the end it restores the button's title, colour, alpha and tap handling, then
 * deletes itself.
 */
#include "account/SmsCountdown.h"

#include <QCoreApplication>

#include "base/Dispatch.h"
#include "ui/views/Animation.h"
#include "ui/views/Button.h"
#include "ui/views/Colors.h"

// Parented to the application object, so it outlives the screen; the timer is its child and goes
// with it.
SmsCountdown::SmsCountdown(ui::Button* button)
    : QObject(QCoreApplication::instance()), button_(button), timer_(new base::Timer(this)) {}

SmsCountdown* SmsCountdown::start(ui::Button* button) {
  auto* countdown = new SmsCountdown(button);
  // count_ is decremented before it is shown, so the immediate tick shows 59 and the last waiting
  // title is "0s后重新获取". The next tick restores the button, about 60 seconds after the start.
  countdown->tick();
  countdown->timer_->start(1.0, true, [countdown] { countdown->tick(); });
  return countdown;
}

QString SmsCountdown::waitingTitle(int seconds) { return QStringLiteral("%1s后重新获取").arg(seconds); }

QString SmsCountdown::againTitle() { return QStringLiteral("重新获取"); }

void SmsCountdown::tick() {
  if (count_ > 0) {
    const int value = --count_;
    QPointer<ui::Button> button = button_;
    base::runOnMain(button, [button, value] {
      if (button) showWaiting(button, value);
    });
    return;
  }
  timer_->stop();
  QPointer<ui::Button> button = button_;
  base::runOnMain(button, [button] {
    if (button) showAgain(button);
  });
  // deleteLater is used because tick runs inside the timer's own callback.
  deleteLater();
}

void SmsCountdown::showWaiting(ui::Button* button, int seconds) {
  QPointer<ui::Button> guard(button);
  ui::animate(1.0, [guard, seconds] {
    if (!guard) return;
    guard->setTitle(waitingTitle(seconds));
    guard->setUserInteractionEnabled(false);
    guard->setBackgroundColor(ui::Colors::lightGray());
  });
}

void SmsCountdown::showAgain(ui::Button* button) {
  button->setTitle(againTitle());
  button->setUserInteractionEnabled(true);
  button->setBackgroundColor(ui::Colors::accent());
  button->setAlpha(1.0);
}
