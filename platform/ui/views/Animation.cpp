/*
 * Implements ui::animate by snapshotting the geometry, alpha and set-counter of every View in
 * every top-level window, running the caller's block and diffing the results. Each changed view
 * becomes a Track in a Run, which resets it to its old values and steps it toward the new ones on
 * a 60 Hz timer with quadratic easing. Runs are kept in a static list so a later change can
 * release a view from older Runs through letGo. A callback at delay plus duration calls finish(),
 * which writes the final values, then the completion.
 */
#include "ui/views/Animation.h"

#include <QApplication>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/Dispatch.h"
#include "ui/views/View.h"

namespace ui {

namespace {

double g_speed = 1.0;
constexpr double kFrameSeconds = 1.0 / 60.0;

struct Snapshot {
  QPointer<View> view;
  QRect geometry;
  qreal alpha;
  quint64 sets;
};

std::vector<Snapshot> snapshotViews() {
  std::vector<Snapshot> out;
  const auto take = [&out](View* v) { out.push_back({v, v->geometry(), v->alpha(), v->frameOrAlphaSets()}); };
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (auto* v = qobject_cast<View*>(top)) take(v);
    for (View* v : top->findChildren<View*>()) take(v);
  }
  return out;
}

// t = 0.25 gives 0.125, t = 0.5 gives 0.5, t = 0.75 gives 1 − 0.5²/2 = 0.875.
double easeInOut(double t) { return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; }

QRect lerp(const QRect& a, const QRect& b, double t) {
  // Rounded per component: x from 0 to 10 at t = 0.125 gives 1.25, drawn at 1.
  auto mix = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return QRect(QPoint(mix(a.x(), b.x()), mix(a.y(), b.y())), QSize(mix(a.width(), b.width()), mix(a.height(), b.height())));
}

// One running animation: the views it moves and its frame timer; deletes itself
// when done.
class Run : public QObject {
 public:
  struct Track {
    QPointer<View> view;
    QRect fromGeometry, toGeometry, shownGeometry;
    qreal fromAlpha, toAlpha, shownAlpha;
  };

  // The block has already set the new values, so each view is put back to its old ones before the
  // first tick.
  Run(std::vector<Track> tracks, double start, double duration)
      : QObject(QCoreApplication::instance()), tracks_(std::move(tracks)), start_(start), duration_(duration),
        timer_(new base::Timer(this)) {
    for (auto& t : tracks_) show(t, t.fromGeometry, t.fromAlpha);
    timer_->start(kFrameSeconds, true, [this] { step(); });
    running().push_back(this);
  }
  ~Run() override { std::erase(running(), this); }

  void finish() {
    timer_->stop();
    for (auto& t : tracks_) {
      if (t.view && !changedElsewhere(t)) show(t, t.toGeometry, t.toAlpha);
    }
    tracks_.clear();
    std::erase(running(), this);
    deleteLater();
  }

  static bool anyRunning() { return !running().empty(); }

  // A later animation (or a change made at once) set this view's frame or
  // alpha: it is no longer moved by the animations running, even where it
  // was set to the value shown at that moment.
  static void letGo(const View* view) {
    for (Run* run : running())
      for (Track& t : run->tracks_)
        if (t.view == view) t.view = nullptr;
  }

 private:
  // The values read back are stored, not the requested ones, so changedElsewhere compares against
  // what the view actually holds.
  static void show(Track& t, const QRect& geometry, qreal alpha) {
    t.view->setGeometry(geometry);
    t.view->setAlpha(alpha);
    t.shownGeometry = t.view->geometry();
    t.shownAlpha = t.view->alpha();
  }
  static bool changedElsewhere(const Track& t) {
    return t.view->geometry() != t.shownGeometry || std::abs(t.view->alpha() - t.shownAlpha) > 1e-9;
  }

  void step() {
    const double now = base::Clock::current().now();
    // During the delay ticks do nothing; duration_ is positive here because Runs are only made
    // when d > 0.
    if (now < start_) return;
    const double progress = easeInOut(std::clamp((now - start_) / duration_, 0.0, 1.0));
    for (auto& t : tracks_) {
      if (!t.view || changedElsewhere(t)) {
        t.view = nullptr;
        continue;
      }
      show(t, lerp(t.fromGeometry, t.toGeometry, progress), t.fromAlpha + (t.toAlpha - t.fromAlpha) * progress);
    }
  }

  static std::vector<Run*>& running() {
    static std::vector<Run*> runs;
    return runs;
  }

  std::vector<Track> tracks_;
  double start_;
  double duration_;
  base::Timer* timer_;
};

}  // namespace

void Animation::setSpeed(double speed) { g_speed = std::max(0.0, speed); }
double Animation::speed() { return g_speed; }

void animate(double duration, double delay, std::function<void()> animations,
             std::function<void(bool)> completion, QObject* context) {
  // Duration 0.3 and delay 0.1 at speed 2 give d = 0.15 and wait = 0.05; at speed 0, d is 0 and
  // the delay stays unscaled.
  const bool instant = g_speed <= 0;
  const double d = instant ? 0.0 : std::max(0.0, duration) / g_speed;
  const double wait = std::max(0.0, delay) / (instant ? 1.0 : g_speed);

  std::vector<Run::Track> tracks;
  // Also snapshots for instant changes while Runs play, so views set at once are released through
  // letGo; views created inside the block appear at their new values.
  if (d > 0 || Run::anyRunning()) {
    const auto before = snapshotViews();
    if (animations) animations();
    for (const auto& s : before) {
      if (!s.view) continue;
      if (s.view->frameOrAlphaSets() != s.sets) Run::letGo(s.view);
      const QRect g = s.view->geometry();
      const qreal a = s.view->alpha();
      if (d > 0 && (g != s.geometry || std::abs(a - s.alpha) > 1e-9))
        tracks.push_back({s.view, s.geometry, g, g, s.alpha, a, a});
    }
  } else if (animations) {
    animations();
  }

  const QPointer<QObject> guard(context);
  // Tells a null context, which always completes, from one destroyed since, which drops the
  // completion.
  const bool hasContext = context != nullptr;
  auto complete = [guard, hasContext, completion = std::move(completion)] {
    if (hasContext && !guard) return;
    if (completion) completion(true);
  };

  if (tracks.empty()) {
    // Instant with no delay completes synchronously; otherwise the completion still waits wait +
    // d, even when nothing moved.
    if (instant && wait <= 0) {
      complete();
      return;
    }
    base::dispatchAfter(wait + d, nullptr, std::move(complete));
    return;
  }
  auto* run = new Run(std::move(tracks), base::Clock::current().now() + wait, d);
  QPointer<Run> runGuard(run);
  base::dispatchAfter(wait + d, nullptr, [runGuard, complete = std::move(complete)] {
    // finish() runs first so views hold their final values when the completion runs.
    if (runGuard) runGuard->finish();
    complete();
  });
}

void animate(double duration, std::function<void()> animations, std::function<void(bool)> completion,
             QObject* context) {
  animate(duration, 0.0, std::move(animations), std::move(completion), context);
}

}  // namespace ui
