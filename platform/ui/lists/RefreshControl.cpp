/*
 * Keeps per-state frames and titles and draws them. setState resets the frame and restarts the
 * timer-driven cycling, which runs only in Pulling and Refreshing; in Idle the pulled fraction
 * picks the frame instead. attachTo connects the scroll view's signals to virtual hooks that
 * subclasses use to change state, and fireAction runs the refreshing action.
 */
#include "ui/lists/RefreshControl.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "base/Dispatch.h"
#include "ui/lists/ScrollView.h"
#include "ui/views/Style.h"

namespace ui {

namespace {
constexpr double kSecondsPerFrame = 0.1;
constexpr qreal kImageTextGap = 20.0;
const QColor kTextColor = rgb(90, 90, 90);
}  // namespace

RefreshControl::RefreshControl(QWidget* parent) : View(parent) {
  animation_ = new base::Timer(this);
}

RefreshControl::~RefreshControl() = default;

void RefreshControl::setImages(const QList<Image>& frames, State state, double duration) {
  // With no duration given, a cycle lasts 0.1 s per frame: 5 frames take 0.5 s.
  frames_[state] = Frames{frames, duration >= 0 ? duration : frames.size() * kSecondsPerFrame};
  if (state == state_) restartAnimation();
  update();
}

Image RefreshControl::currentImage() const {
  const auto it = frames_.constFind(state_);
  if (it == frames_.constEnd() || it->frames.isEmpty()) return {};
  // The index is clamped because a state's frames can be replaced by fewer while the index stays.
  return it->frames.at(std::clamp(frameIndex_, 0, static_cast<int>(it->frames.size()) - 1));
}

void RefreshControl::setStateLabelHidden(bool hidden) {
  stateLabelHidden_ = hidden;
  update();
}

void RefreshControl::setTitle(const QString& title, State state) {
  titles_[state] = title;
  update();
}

QString RefreshControl::stateText() const { return stateLabelHidden_ ? QString() : titles_.value(state_); }

void RefreshControl::setRefreshingAction(QObject* receiver, std::function<void()> action) {
  receiver_ = receiver;
  // hasReceiver_ tells "no receiver given", where the action always runs, apart from a receiver
  // that was destroyed, which the QPointer then reads as null.
  hasReceiver_ = receiver != nullptr;
  action_ = std::move(action);
}

void RefreshControl::fireAction() {
  if (!action_ || (hasReceiver_ && !receiver_)) return;
  // The action runs from a copy, so it stays alive even if it sets a new action while running.
  auto action = action_;
  action();
}

void RefreshControl::attachTo(ScrollView* scrollView) {
  if (scrollView_) disconnect(scrollView_, nullptr, this, nullptr);
  scrollView_ = scrollView;
  if (!scrollView) return;
  connect(scrollView, &ScrollView::contentOffsetChanged, this, [this](const QPointF& o) { offsetChanged(o); });
  connect(scrollView, &ScrollView::didEndDragging, this, [this] { draggingEnded(); });
  connect(scrollView, &ScrollView::contentSizeChanged, this, [this] { scrollViewDidLayout(); });
  show();
  scrollViewDidLayout();
}

void RefreshControl::setState(State state) {
  if (state == state_) return;
  state_ = state;
  frameIndex_ = 0;
  restartAnimation();
  update();
  Q_EMIT stateChanged(state);
}

void RefreshControl::setPullingPercent(qreal percent) {
  percent_ = std::max<qreal>(0, percent);
  if (state_ != State::Idle) return;
  const int n = static_cast<int>(frames_.value(State::Idle).frames.size());
  if (n == 0) return;
  // With 4 idle frames, a pull of 0.6 picks floor(2.4) = frame 2; a pull of 1 or more stays on the
  // last frame.
  const int index = std::min(n - 1, static_cast<int>(std::floor(percent_ * n)));
  if (index != frameIndex_) {
    frameIndex_ = index;
    update();
  }
}

void RefreshControl::restartAnimation() {
  animation_->stop();
  const Frames f = frames_.value(state_);
  const bool animates = state_ == State::Pulling || state_ == State::Refreshing;
  if (!animates || f.frames.size() < 2 || f.duration <= 0) return;
  // Each frame gets duration / count of the cycle, and the index wraps back to 0 after the last.
  animation_->start(f.duration / f.frames.size(), true, [this] {
    const int n = static_cast<int>(frames_.value(state_).frames.size());
    if (n == 0) return;
    frameIndex_ = (frameIndex_ + 1) % n;
    update();
  });
}

void RefreshControl::paintEvent(QPaintEvent* event) {
  View::paintEvent(event);
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setRenderHint(QPainter::Antialiasing);
  const QString first = stateText();
  const QString second = secondLine();
  QFont font = p.font();
  font.setPixelSize(type::kFootnote);
  const QFontMetricsF fm(font);
  const qreal textWidth = std::max(fm.horizontalAdvance(first), fm.horizontalAdvance(second));
  const Image image = currentImage();
  const QRectF r = QRectF(rect());
  if (!image.isNull()) {
    QSizeF s = image.size();
    // An image taller than the control shrinks to fit, keeping its aspect ratio; a shorter one
    // keeps its size.
    if (s.height() > r.height()) s.scale(r.size(), Qt::KeepAspectRatio);
    QRectF ir(QPointF(), s);
    ir.moveCenter(r.center());
    // With text, the image's right edge sits kImageTextGap left of the widest text line, which is
    // centred.
    if (textWidth > 0) ir.moveRight(r.center().x() - textWidth / 2 - kImageTextGap);
    p.drawImage(ir, image.pixels());
  }
  if (textWidth <= 0) return;
  p.setFont(font);
  p.setPen(kTextColor);
  // Two texts split the height: the first ends just below the middle, the second starts just under
  // it.
  if (!first.isEmpty() && !second.isEmpty()) {
    p.drawText(QRectF(r.left(), r.top(), r.width(), r.height() / 2 + 2), Qt::AlignHCenter | Qt::AlignBottom, first);
    p.drawText(QRectF(r.left(), r.center().y() + 4, r.width(), r.height() / 2 - 4), Qt::AlignHCenter | Qt::AlignTop, second);
  } else {
    p.drawText(r, Qt::AlignCenter, first.isEmpty() ? second : first);
  }
}

}  // namespace ui
