#pragma once
// Fades one view's alpha to a target value in steps on base::Clock, so tests
// with a manual clock drive it. Owned by (a child of) the view it fades; a fade
// stops when the animator or the view goes.

#include <QObject>
#include <QPointer>

#include <functional>

namespace base { class Timer; }

namespace ui {

class View;

class FadeAnimator : public QObject {
  Q_OBJECT
 public:
  explicit FadeAnimator(View* view);
  ~FadeAnimator() override;

  // Animates the alpha from its current value to `alpha` over `seconds`
  // (0 or less: at once, `done` called before returning). A new fade replaces a
  // running one, whose `done` is then never called.
  void fadeTo(qreal alpha, double seconds, std::function<void()> done = {});
  void stop();
  bool isRunning() const;

 private:
  void step();

  QPointer<View> view_;
  base::Timer* timer_;
  qreal from_ = 1.0;
  qreal to_ = 1.0;
  double start_ = 0;
  double duration_ = 0;
  std::function<void()> done_;
};

}  // namespace ui
