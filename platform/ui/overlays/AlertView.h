#pragma once
// A modal-looking, non-blocking alert: title, message and buttons in a white
// rounded box over a dimmed window. Buttons are numbered with the cancel
// button at 0 and the other buttons after it (with no cancel button the first
// other button is 0).
//
// Ownership: show() puts the alert in the key window's overlay layer, which
// owns it from then on, so it outlives the screen that made it; it releases
// itself (deleteLater) when a button is tapped or dismiss() is called. The
// delegate is held weakly and a handler's context object guards the handler:
// neither is called once destroyed. Main thread only.
//
// Keyboard: while alerts are up in a window, the newest one takes Return,
// Enter and Space (its default button) and Escape (its cancel button, or its
// only button) before any screen or field of that window sees them; a key
// held down presses nothing more.

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

#include "ui/views/View.h"
#include "ui/views/WeakDelegate.h"

namespace ui {

class AlertView;
class FadeAnimator;

class AlertViewDelegate : public WeakDelegate {
 public:
  virtual void clickedButtonAtIndex(AlertView* alert, int index) = 0;
};

class AlertView : public View {
  Q_OBJECT
 public:
  AlertView(const QString& title, const QString& message, AlertViewDelegate* delegate,
            const QString& cancelButtonTitle, const QStringList& otherButtonTitles = {});
  ~AlertView() override;

  QString title() const { return title_; }
  QString message() const { return message_; }
  void setTitle(const QString& title);
  void setMessage(const QString& message);

  void setDelegate(AlertViewDelegate* delegate) { delegate_.reset(delegate); }
  AlertViewDelegate* delegate() const { return delegate_.get(); }
  // Called after the delegate with the index of the tapped button; skipped when
  // `context` (optional) is gone.
  void setClickHandler(QObject* context, std::function<void(int index)> handler);

  // Appends a button; returns its index.
  int addButtonWithTitle(const QString& title);
  int numberOfButtons() const { return static_cast<int>(buttons_.size()); }
  QString buttonTitleAtIndex(int index) const;
  int cancelButtonIndex() const { return hasCancel_ ? 0 : -1; }
  // What Return presses: the first button that is not the cancel button, else
  // the cancel button; -1 without buttons.
  int defaultButtonIndex() const;
  // What Escape presses: the cancel button, else the only button; -1 when
  // there are several buttons and none of them cancels.
  int escapeButtonIndex() const;

  // Puts the alert above everything in Window::keyWindow()'s overlay layer.
  void show();
  // The same, in `layer` (a window's overlay layer or, in tests, any view).
  void showIn(QWidget* layer);
  bool isShowing() const { return showing_; }

  // Behaves as if the customer tapped the button: delegate, handler, then dismiss.
  void tapButtonAtIndex(int index);
  // Takes the alert away without telling the delegate.
  void dismiss();

  // Alerts on screen now, oldest first.
  static QList<AlertView*> visibleAlerts();

  // The white box and a button's area, in the alert's coordinates (after layout).
  QRectF boxRect() const { return box_; }
  QRectF buttonRect(int index) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void layoutSubviews() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  // The second click of a double-click presses nothing: its first click went
  // to what the alert now covers (often the button that showed it), so the
  // customer has not seen the buttons this click would press.
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  struct Button {
    QString title;
    QRectF rect;
    bool cancel = false;
  };
  int buttonAt(const QPointF& point) const;
  bool sideBySide() const;

  QString title_;
  QString message_;
  std::vector<Button> buttons_;
  bool hasCancel_ = false;
  WeakDelegatePtr<AlertViewDelegate> delegate_;
  QPointer<QObject> handlerContext_;
  bool hasHandlerContext_ = false;
  std::function<void(int)> handler_;
  bool showing_ = false;
  bool dismissed_ = false;
  int pressed_ = -1;
  QRectF box_;
  QRectF titleRect_;
  QRectF messageRect_;
  QPointer<QWidget> layer_;
  FadeAnimator* fade_;
};

}  // namespace ui
