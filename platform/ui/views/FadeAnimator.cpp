/*
 * Fades a view's alpha: fadeTo records the start alpha, the target, the start time on base::Clock
 * and the duration, and a timer calls step(), which sets alpha from the elapsed fraction and, at
 * the end, stops and calls done.
 */
#include "ui/views/FadeAnimator.h"

#include <algorithm>

#include "base/Clock.h"
#include "base/Dispatch.h"
#include "ui/views/OverlayStyle.h"
#include "ui/views/View.h"

namespace ui {

FadeAnimator::FadeAnimator(View* view) : QObject(view), view_(view), timer_(new base::Timer(this)) {}

FadeAnimator::~FadeAnimator() = default;

void FadeAnimator::fadeTo(qreal alpha, double seconds, std::function<void()> done) {
  // Stopping first drops a running fade's done unrun.
  stop();
  if (!view_) return;
  if (seconds <= 0) {
    view_->setAlpha(alpha);
    if (done) done();
    return;
  }
  from_ = view_->alpha();
  to_ = alpha;
  start_ = base::Clock::current().now();
  duration_ = seconds;
  done_ = std::move(done);
  timer_->start(overlaystyle::kFadeStep, true, [this] { step(); });
}

void FadeAnimator::stop() {
  timer_->stop();
  done_ = nullptr;
}

bool FadeAnimator::isRunning() const { return timer_->isActive(); }

void FadeAnimator::step() {
  if (!view_) {
    stop();
    return;
  }
  const double t = std::clamp((base::Clock::current().now() - start_) / duration_, 0.0, 1.0);
  // Ease out: quick at first, gentle at the end.
  const double eased = 1.0 - (1.0 - t) * (1.0 - t);
  view_->setAlpha(from_ + (to_ - from_) * eased);
  if (t >= 1.0) {
    // Taken out before stop() clears it, and called last so it may start a new fade.
    auto done = std::move(done_);
    stop();
    if (done) done();
  }
}

}  // namespace ui
