#pragma once
// A text view that makes itself as tall as its content (keeping its origin
// and width, without a limit of its own) and reports each change of height.
//
// Ownership: a view of its superview; the delegate is held weakly.
// Main thread only.

#include "ui/views/TextView.h"
#include "ui/views/WeakDelegate.h"

class AutoFitSizeTextView;

class AutoFitSizeTextViewDelegate : public ui::WeakDelegate {
 public:
  // The content height changed by `delta` points (new minus old, rounded down).
  virtual void heightChanged(AutoFitSizeTextView* textView, int delta) {}
};

class AutoFitSizeTextView : public ui::TextView {
  Q_OBJECT
 public:
  explicit AutoFitSizeTextView(QWidget* parent = nullptr);
  AutoFitSizeTextView(const QRectF& frame, QWidget* parent);

  void setFitSizeDelegate(AutoFitSizeTextViewDelegate* delegate) { fitSizeDelegate_.reset(delegate); }
  AutoFitSizeTextViewDelegate* fitSizeDelegate() const { return fitSizeDelegate_.get(); }

  // The growth rule, for a content height going from `oldHeight` to `newHeight`:
  // what the delegate is told (single precision, rounded down).
  static int heightDelta(double oldHeight, double newHeight);

 protected:
  void contentSizeDidChange(const QSizeF& oldSize, const QSizeF& newSize) override;

 private:
  ui::WeakDelegatePtr<AutoFitSizeTextViewDelegate> fitSizeDelegate_;
};
