/*
 * Moves one clipped label between three centres: above the view, in the middle, below. Each step
 * animates the label one place up after a delay. On reaching the top, the finish handler jumps it
 * below with the next text and no delay, so the next step slides it into the middle, where the
 * rest delay applies again before it leaves.
 */
#include "views/GYChangeTextView.h"

#include <QMouseEvent>

#include <cmath>

#include "ui/views/Animation.h"
#include "ui/views/Font.h"
#include "ui/views/Style.h"
#include "ui/views/Label.h"

namespace {
// Label centres are whole points (views sit on whole points).
constexpr double kPositionTolerance = 1.0;
}  // namespace

GYChangeTextView::GYChangeTextView(const QRectF& frame, QWidget* parent) : View(frame, parent) {
  const double w = frame.width();
  const double h = frame.height();
  // Centres one view height above and below the middle, so a label the size of the view sits just
  // outside the clipped bounds there.
  topPosition_ = QPointF(w / 2, -h / 2);
  middlePosition_ = QPointF(w / 2, h / 2);
  bottomPosition_ = QPointF(w / 2, 3 * h / 2);
  textLabel_ = new ui::Label(QRectF(0, 0, w, h), this);
  textLabel_->setCenter(middlePosition_);
  textLabel_->setTextAlignment(Qt::AlignLeft);
  setClipsToBounds(true);
}

void GYChangeTextView::animationWithTexts(const QStringList& texts) {
  if (texts.isEmpty()) return;
  contentsAry_ = texts;
  textLabel_->setFont(ui::Font::system(ui::type::kCaption));
  textLabel_->setTextColor(ui::rgb(104, 114, 123));
  textLabel_->setText(contentsAry_.at(realCurrentIndex()));
  running_ = true;
  startAnimation();
}

int GYChangeTextView::realCurrentIndex() const {
  if (contentsAry_.isEmpty()) return 0;
  // With three texts, a currentIndex_ of 4 shows text 1.
  return currentIndex_ % static_cast<int>(contentsAry_.size());
}

int GYChangeTextView::currentTitlePosition() const {
  const double y = textLabel_->center().y();
  if (std::abs(y - topPosition_.y()) < kPositionTolerance) return 1;
  if (std::abs(y - middlePosition_.y()) < kPositionTolerance) return 2;
  return 3;
}

void GYChangeTextView::startAnimation() {
  ui::Label* label = textLabel_;
  const int position = currentTitlePosition();
  // From the middle the label goes up and out; from below it goes to the middle.
  const QPointF target = position == 2 ? topPosition_ : middlePosition_;
  ui::animate(
      kSlideSeconds, needDealy_,
      [label, position, target] {
        // From the top nothing moves, so the step only waits out the delay before the finish
        // handler moves the label below.
        if (position != 1) label->setCenter(target);
      },
      [this](bool) { animationDidFinish(); }, this);
}

void GYChangeTextView::animationDidFinish() {
  if (currentTitlePosition() == 1) {
    textLabel_->setCenter(bottomPosition_);
    // No delay, so the next text slides in right after the old one leaves.
    needDealy_ = 0.0;
    ++currentIndex_;
    textLabel_->setText(contentsAry_.at(realCurrentIndex()));
  } else {
    // Having arrived in the middle, the next step first rests for kRestSeconds.
    needDealy_ = kRestSeconds;
  }
  // Checked at the end of every slide; the label then snaps to the middle with the current text.
  if (shouldStop_) {
    textLabel_->setCenter(middlePosition_);
    textLabel_->setText(contentsAry_.at(realCurrentIndex()));
    running_ = false;
    return;
  }
  startAnimation();
}

void GYChangeTextView::stopAnimation() { shouldStop_ = true; }

void GYChangeTextView::mousePressEvent(QMouseEvent* event) {
  // During an upward slide the index is still that of the text going out.
  if (GYChangeTextViewDelegate* d = delegate_.get()) d->didTapedAtIndex(this, realCurrentIndex());
  View::mousePressEvent(event);
}
