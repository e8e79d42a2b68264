#pragma once
// The progress overlay and toast: covers one view, takes that view's touches
// (and only that view's: bars outside it stay usable) and shows a dark rounded
// box in the middle with a spinner and a label, or the label alone (text-only
// toast).
//
// Ownership: the overlay is a subview of the view it covers and dies with it;
// hide() and removeFromSuperview() release it (deleteLater). Main thread only.
// Fades run on base::Clock.

#include <QPointer>
#include <QString>

#include "ui/views/View.h"

namespace base { class Timer; }

namespace ui {

class FadeAnimator;

class ProgressHud : public View {
  Q_OBJECT
 public:
  enum class Mode { Indeterminate, Text };

  // A hidden overlay sized to `view`'s bounds; add it with view->addSubview()
  // (or use showHUDAddedTo) and then show() it.
  explicit ProgressHud(QWidget* view);
  ~ProgressHud() override;

  // Makes an overlay over `view`, adds it on top and shows it.
  static ProgressHud* showHUDAddedTo(QWidget* view, bool animated);
  // Hides the topmost progress (non-text) overlay of `view` that is not already
  // hiding; toasts are never touched. Returns whether one was found.
  static bool hideHUDForView(QWidget* view, bool animated);
  // Overlays of `view`, bottom to top, those that are hiding included.
  static QList<ProgressHud*> allHUDsForView(QWidget* view);

  // A text-only overlay over `view`, added on top and shown animated; null
  // (nothing shown) for a null view or a text of blanks only, which would be
  // an empty dark box over the screen. Never removed by this call.
  static ProgressHud* showText(QWidget* view, const QString& text);
  // A toast: the same, removed at once kToastSeconds later on base::Clock. The
  // toast is the context of its removal: a view torn down meanwhile takes the
  // toast and the pending removal with it. Returns at once.
  static void showToast(QWidget* view, const QString& text);
  static constexpr double kToastSeconds = 1.0;

  void setMode(Mode mode);
  Mode mode() const { return mode_; }
  void setLabelText(const QString& text);
  QString labelText() const { return text_; }

  void show(bool animated);
  // Fades out (or at once), then removes and releases the overlay.
  void hide(bool animated);
  // Removes at once and releases the overlay.
  void removeFromSuperview();

  bool isShowing() const { return shown_ && !hiding_; }
  bool isHiding() const { return hiding_; }
  // The dark box, in the overlay's coordinates.
  QRectF boxRect() const { return box_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void layoutSubviews() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void didMoveToSuperview() override;

 private:
  void followSuperview();
  void updateSpinner();
  QRectF textRect(const QRectF& box) const;

  Mode mode_ = Mode::Indeterminate;
  QString text_;
  bool shown_ = false;
  bool hiding_ = false;
  int spinnerPhase_ = 0;
  QRectF box_;
  QPointer<QWidget> watched_;
  base::Timer* spinner_;
  FadeAnimator* fade_;
};

}  // namespace ui
