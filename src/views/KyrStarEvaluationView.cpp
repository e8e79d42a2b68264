/*
 * Stacks two rows of star images, grey under yellow, and shows a score by narrowing the clipped
 * yellow row during layout. A tap turns its x into a share of the row, scales it by the full
 * score, stores it and notifies the delegate.
 */
#include "views/KyrStarEvaluationView.h"

#include "base/Log.h"
#include "ui/views/ImageView.h"
#include "ui/views/TapGestureRecognizer.h"

KyrStarEvaluationView::KyrStarEvaluationView(const QRectF& frame, int numberOfStars, bool isVariable, QWidget* parent)
    : View(frame, parent), numberOfStars_(numberOfStars) {
  backgroundView_ = createStarViewWithImage(QStringLiteral("star_gray"));
  frontView_ = createStarViewWithImage(QStringLiteral("star_yellow"));
  addSubview(backgroundView_);
  addSubview(frontView_);
  if (isVariable) {
    auto* tap = new ui::TapGestureRecognizer(this);
    tap->addTarget([this, tap] { tapAt(tap->locationInView(this).x()); });
  }
  setNeedsLayout();
}

// Each row covers the bounds at creation and splits the width evenly: five stars in 100 points are
// 20 points each, scaled to fit.
ui::View* KyrStarEvaluationView::createStarViewWithImage(const QString& imageName) {
  const QRectF b = bounds();
  auto* row = new ui::View(b, this);
  row->setBackgroundColor(Qt::transparent);
  // Clipping is what lets a narrower front row show only part of its stars.
  row->setClipsToBounds(true);
  if (numberOfStars_ < 1) return row;
  const double w = b.width() / numberOfStars_;
  const ui::Image image = ui::Image::named(imageName);
  for (int i = 0; i < numberOfStars_; ++i) {
    auto* star = new ui::ImageView(QRectF(i * w, 0, w, b.height()), row);
    star->setImage(image);
    star->setContentMode(ui::ImageView::ContentMode::ScaleAspectFit);
  }
  return row;
}

void KyrStarEvaluationView::setActualScore(double score) {
  if (score == actualScore_) return;
  actualScore_ = score;
  setNeedsLayout();
}

double KyrStarEvaluationView::changeToCompleteStar(double ratio) {
  // Steps are fifths of the row, which match whole stars only in a five-star row.
  if (ratio <= 0.2) return 0.2;
  if (ratio <= 0.4) return 0.4;
  if (ratio <= 0.6) return 0.6;
  if (ratio <= 0.8) return 0.8;
  return 1.0;
}

void KyrStarEvaluationView::layoutSubviews() {
  // Clamped here rather than in the setter, so actualScore() can read out of range until the next
  // layout.
  if (actualScore_ > fullScore_) actualScore_ = fullScore_;
  if (actualScore_ < 0) actualScore_ = 0;
  const QRectF b = bounds();
  double ratio = 0;
  // No full score (or no stars): nothing to fill and nothing to divide by.
  if (fullScore_ > 0 && numberOfStars_ > 0) {
    ratio = actualScore_ / fullScore_;
    // A score of 2.5 out of 5 gives 0.5, rounded up to 0.6, so three of five stars fill.
    if (!isContrainsHalfStar_) ratio = changeToCompleteStar(ratio);
  }
  frontView_->setFrame(QRectF(0, 0, b.width() * ratio, b.height()));
}

void KyrStarEvaluationView::tapAt(double x) {
  const double width = bounds().width();
  if (width <= 0) return;
  // With rounding, even a tap at the left edge gives 0.2; only with half stars can a tap give 0.
  double ratio = x / width;
  if (!isContrainsHalfStar_) ratio = changeToCompleteStar(ratio);
  setActualScore(ratio * fullScore_);
  base::log(QString::asprintf("%f", actualScore_));
  if (DidChangedStarDelegate* d = delegate_.get()) d->didChangeStar();
}
