/*
 * Builds the phone window from four stacked children: the root layer holding the root controller's
 * view, the modal layer, the status bar and the overlay layer, whose order layoutSubviews keeps by
 * raising the status bar and then the overlay. The two Layer children are on screen only while
 * they hold a widget. Nested beginTransition and endTransition calls share one counter, and while
 * it is above zero an application-wide filter drops input aimed at this window. Escape is first
 * offered to the process-wide escape taker, then to the close button of the topmost presented
 * screen.
 */
#include "ui/navigation/Window.h"

#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QDateTime>
#include <QPainter>
#include <QPainterPath>

#include "base/Clock.h"
#include "ui/views/Font.h"
#include "ui/views/Metrics.h"
#include "ui/navigation/NavigationController.h"
#include "ui/navigation/ViewController.h"

namespace ui {

namespace {
// Set by makeKeyAndVisible; as a QPointer it reads null once that window is destroyed.
QPointer<Window> g_keyWindow;
// One callback shared by all windows; each setEscapeTaker call replaces it.
std::function<bool(Window*)> g_escapeTaker;

// A layer that is only on screen (and only takes touches) while it holds something.
class Layer : public View {
 public:
  using View::View;

 protected:
  // The re-check is queued so that refresh sees the settled list of children after the add or
  // remove has finished; showing on ChildAdded happens at once, so a new child is visible in the
  // same turn.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ChildRemoved || e->type() == QEvent::ChildAdded) {
      QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
      if (e->type() == QEvent::ChildAdded) show();
    }
    return View::event(e);
  }

 private:
  // Only widget children keep the layer shown; plain QObject children such as filters or animators
  // do not.
  void refresh() {
    for (QObject* c : children())
      if (qobject_cast<QWidget*>(c)) return;
    hide();
  }
};
}  // namespace

// The 20-point strip at the top: carrier, time and battery, in dark or light
// text. The time turns with the minute: each turn schedules the next one at
// the start of the following minute on the platform clock.
class StatusBar : public View {
 public:
  // Takes no input, so touches reach the screen below; this first showTime call fills the time and
  // starts the once-a-minute chain.
  explicit StatusBar(QWidget* parent) : View(parent) {
    setUserInteractionEnabled(false);
    showTime();
  }
  StatusBarStyle style = StatusBarStyle::Default;
  QString time() const { return time_; }

 protected:
  // Fixed drawing for the 20-point strip: five signal dots with the first four filled, left text,
  // the time centred, and a battery outline with an inset fill and a small terminal.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = style == StatusBarStyle::LightContent ? Qt::white : Qt::black;
    const QFont f = Font::semiboldSystem(type::kCaption);
    p.setFont(f);
    p.setPen(c);
    // Signal dots and carrier on the left.
    for (int i = 0; i < 5; ++i) {
      p.setBrush(i < 4 ? c : Qt::transparent);
      p.drawEllipse(QRectF(6 + i * 7, 7, 5.5, 5.5));
    }
    p.drawText(QRectF(43, 0, 80, height()), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Orvane"));
    p.drawText(rect(), Qt::AlignCenter, time_);
    // Battery on the right.
    const QRectF body(width() - 32, 5.5, 22, 10);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c, 1));
    p.drawRoundedRect(body, 2.5, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(body.adjusted(2, 2, -4, -2), 1, 1);
    p.drawRect(QRectF(body.right() + 1, 8.5, 1.5, 4));
  }

 private:
  void showTime() {
    base::Clock& clock = base::Clock::current();
    const QTime now = clock.currentDateTime().time();
    const QString shown = now.toString(QStringLiteral("HH:mm"));
    if (shown != time_) {
      time_ = shown;
      update();
    }
    // A timer that fires a little early only shows the same minute once more.
    const double untilNextMinute = 60.0 - now.second() - now.msec() / 1000.0;
    // Each call schedules exactly one successor, so the constructor's single call keeps one chain
    // running.
    clock.schedule(untilNextMinute, this, [this] { showTime(); });
  }

  QString time_;
};

namespace {
// Drops the input of a window while its screens move.
class InputGate : public QObject {
 public:
  explicit InputGate(Window* window) : QObject(window), window_(window) {}

 protected:
  // With no transition running every event passes after one check; only the input types listed
  // below are candidates for dropping.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!window_->isInTransition()) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::ContextMenu:
        break;
      default:
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    // Returning true swallows the event, but only for widgets inside this window, so other windows
    // keep their input.
    return widget != nullptr && widget->window() == window_;
  }

 private:
  Window* window_;
};
}  // namespace

void Window::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape) {
    View::keyPressEvent(event);
    return;
  }
  // Escape is accepted before routing, so it never reaches a parent widget even when nothing takes
  // it.
  event->accept();
  if (g_escapeTaker && g_escapeTaker(this)) return;
  if (!root_) return;
  ViewController* top = root_;
  while (top->presentedViewController()) top = top->presentedViewController();
  if (top == root_) return;
  ViewController* screen = top;
  if (auto* nav = qobject_cast<NavigationController*>(top)) {
    if (nav->viewControllers().size() != 1) return;  // a pushed screen has a back button, not a close button
    screen = nav->topViewController();
  }
  if (!screen) return;
  BarButtonItem* close = screen->navigationItem()->leftBarButtonItem();
  // A disabled close button ignores Escape just as it ignores a tap.
  if (close && close->isEnabled()) close->trigger();
}

void Window::setEscapeTaker(std::function<bool(Window*)> taker) { g_escapeTaker = std::move(taker); }

void Window::beginTransition() {
  // Counting lets transitions overlap: with two running, the first endTransition leaves input
  // blocked until the second ends. The gate is made once, owned by the window, and reused.
  if (transitions_++ == 0) {
    if (!inputGate_) inputGate_ = new InputGate(this);
    qApp->installEventFilter(inputGate_);
  }
}

void Window::endTransition() {
  // An unmatched end is ignored, so the count never goes below zero.
  if (transitions_ == 0) return;
  if (--transitions_ == 0 && inputGate_) qApp->removeEventFilter(inputGate_);
}

// Creation order sets the starting stack: root layer lowest, then modal layer, status bar, and
// overlay layer on top.
Window::Window(QWidget* parent) : View(parent) {
  setFrame(QRectF(0, 0, metrics::kScreenWidth, metrics::kScreenHeight));
  setFixedSize(metrics::screenSize());
  setBackgroundColor(Qt::black);
  setWindowTitle(QStringLiteral("Orvane"));
  rootLayer_ = new View(this);
  modalLayer_ = new Layer(this);
  modalLayer_->hide();
  statusBar_ = new StatusBar(this);
  overlayLayer_ = new Layer(this);
  overlayLayer_->hide();
  layoutSubviews();
}

Window::~Window() {
  // The root has no QObject parent after setRootViewController, so the window deletes it itself.
  if (root_) delete root_.data();
}

Window* Window::keyWindow() { return g_keyWindow; }

ViewController* Window::rootViewController() const { return root_.data(); }

void Window::makeKeyAndVisible() {
  g_keyWindow = this;
  show();
  if (root_) {
    // A root set before the window was shown got no appear callbacks, so they are sent here.
    root_->beginAppearanceTransition(true, false);
    root_->endAppearanceTransition(false);
  }
}

// Replacing a root sends the old one its disappear callbacks, then deletes it; passing null just
// clears the root. The new root gets appear callbacks now only when the window is visible,
// otherwise from makeKeyAndVisible.
void Window::setRootViewController(ViewController* controller) {
  if (root_ == controller) return;
  if (root_) {
    root_->beginAppearanceTransition(false, false);
    root_->endAppearanceTransition(false);
    delete root_.data();
  }
  root_ = controller;
  if (!controller) return;
  // Detaching makes the window the only owner, matching the explicit delete in the destructor.
  controller->setParent(nullptr);
  View* v = controller->view();
  rootLayer_->addSubview(v);
  v->setFrame(QRectF(QPointF(0, 0), QSizeF(size())));
  setStatusBarStyle(controller->preferredStatusBarStyle());
  if (isVisible()) {
    controller->beginAppearanceTransition(true, false);
    controller->endAppearanceTransition(false);
  }
}

QString Window::statusBarTime() const { return statusBar_->time(); }

void Window::setStatusBarStyle(StatusBarStyle style) {
  statusBarStyle_ = style;
  statusBar_->style = style;
  statusBar_->update();
}

void Window::layoutSubviews() {
  const QRectF all(QPointF(0, 0), QSizeF(size()));
  rootLayer_->setFrame(all);
  modalLayer_->setFrame(all);
  overlayLayer_->setFrame(all);
  statusBar_->setFrame(QRectF(0, 0, width(), metrics::kStatusBarHeight));
  statusBar_->raise();
  overlayLayer_->raise();
  // The root's view is resized only once loaded, so layout never forces a view to load.
  if (root_ && root_->isViewLoaded()) root_->view()->setFrame(all);
}

// Example: a 375 x 667 point window at scale 2.0 gives a 750 x 1334 pixel image; the pixel ratio
// lets render draw in points, and the black fill shows where nothing is painted.
QImage Window::snapshot(qreal scale) {
  QImage image((QSizeF(size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::black);
  render(&image);
  return image;
}

}  // namespace ui
