#pragma once
// A row of stars filled up to a score: empty stars ("star_gray") under a
// clipped row of filled stars ("star_yellow") whose width follows the score,
// rounded up to whole fifths of the row. Read-only, or set by a tap when made
// tappable. A full score of 0 (or a row without stars) shows no filled star.
//
// Ownership: a view of its superview; the delegate is held weakly.
// Main thread only.

#include <QString>

#include "ui/views/View.h"
#include "ui/views/WeakDelegate.h"

namespace ui {
class TapGestureRecognizer;
}

class DidChangedStarDelegate : public ui::WeakDelegate {
 public:
  // After a tap changed the score.
  virtual void didChangeStar() = 0;
};

class KyrStarEvaluationView : public ui::View {
  Q_OBJECT
 public:
  KyrStarEvaluationView(const QRectF& frame, int numberOfStars, bool isVariable, QWidget* parent = nullptr);

  void setDelegate(DidChangedStarDelegate* delegate) { delegate_.reset(delegate); }
  DidChangedStarDelegate* delegate() const { return delegate_.get(); }

  // Score of a full row (1.0 at creation); takes effect at the next layout.
  void setFullScore(double score) { fullScore_ = score; setNeedsLayout(); }
  double fullScore() const { return fullScore_; }
  // The score shown (1.0 at creation); a different value asks for a layout,
  // which clamps it to 0..fullScore.
  void setActualScore(double score);
  double actualScore() const { return actualScore_; }
  void setIsContrainsHalfStar(bool half) { isContrainsHalfStar_ = half; setNeedsLayout(); }
  bool isContrainsHalfStar() const { return isContrainsHalfStar_; }
  int numberOfStars() const { return numberOfStars_; }

  ui::View* frontView() const { return frontView_; }
  ui::View* backgroundView() const { return backgroundView_; }

  // Rounds a share of the row up to whole fifths: at most 0.2 gives 0.2 (also
  // for 0 and below), ..., above 0.8 gives 1.0.
  static double changeToCompleteStar(double ratio);

  // Handles a tap at `x` points from the left edge, as the recognizer does.
  void tapAt(double x);

 protected:
  void layoutSubviews() override;

 private:
  ui::View* createStarViewWithImage(const QString& imageName);

  ui::WeakDelegatePtr<DidChangedStarDelegate> delegate_;
  double fullScore_ = 1.0;
  double actualScore_ = 1.0;
  bool isContrainsHalfStar_ = false;
  int numberOfStars_;
  ui::View* backgroundView_ = nullptr;
  ui::View* frontView_ = nullptr;
};
