#pragma once
// A one-line vertical ticker: shows each text of a list for 3.0 s, slides it
// up and out in 0.3 s, then slides the next one in from below in 0.3 s,
// endlessly (after the last text the first comes again). A tap reports the
// index of the text shown. Driven by view animations on base::Clock; no timer.
//
// Ownership: a view of its superview; the delegate is not owned and is held
// weakly; pending animation steps end with the ticker. Main thread only.

#include <QPointF>
#include <QStringList>

#include "ui/views/View.h"
#include "ui/views/WeakDelegate.h"

namespace ui {
class Label;
}

class GYChangeTextView;

class GYChangeTextViewDelegate : public ui::WeakDelegate {
 public:
  virtual void didTapedAtIndex(GYChangeTextView* view, int index) = 0;
};

class GYChangeTextView : public ui::View {
  Q_OBJECT
 public:
  GYChangeTextView(const QRectF& frame, QWidget* parent = nullptr);

  void setDelegate(GYChangeTextViewDelegate* delegate) { delegate_.reset(delegate); }
  GYChangeTextViewDelegate* delegate() const { return delegate_.get(); }

  // Stores the texts, shows the first one and starts the loop. An empty list
  // is ignored.
  void animationWithTexts(const QStringList& texts);
  // One step of the loop: a slide after the current wait.
  void startAnimation();
  // Ends the loop at the next text change; that text then stands in the middle.
  void stopAnimation();

  // Index of the text shown: texts shown so far modulo the number of texts.
  int realCurrentIndex() const;
  // Where the label is: 1 above the view, 2 in the middle, 3 below.
  int currentTitlePosition() const;

  ui::Label* textLabel() const { return textLabel_; }
  QStringList contentsAry() const { return contentsAry_; }
  bool isRunning() const { return running_; }

  static constexpr double kRestSeconds = 3.0;
  static constexpr double kSlideSeconds = 0.3;

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void animationDidFinish();

  ui::WeakDelegatePtr<GYChangeTextViewDelegate> delegate_;
  ui::Label* textLabel_ = nullptr;
  QStringList contentsAry_;
  QPointF topPosition_;
  QPointF middlePosition_;
  QPointF bottomPosition_;
  double needDealy_ = kRestSeconds;
  int currentIndex_ = 0;
  bool shouldStop_ = false;
  bool running_ = false;
};
