#pragma once
// What the pull-down header and the load-more footer share: the state, the
// animated frames per state, the state label and the action started when
// refreshing begins. Attached to one ScrollView, which owns it.
//
// Frames animate on base::Timer (the current clock). The action runs on the
// main thread and is dropped once its receiver is destroyed.

#include <QHash>
#include <QList>
#include <QPointer>

#include <functional>

#include "ui/views/Image.h"
#include "ui/views/View.h"

namespace base {
class Timer;
}

namespace ui {

class ScrollView;

class RefreshControl : public View {
  Q_OBJECT
 public:
  enum class State { Idle, Pulling, Refreshing, NoMoreData };

  explicit RefreshControl(QWidget* parent = nullptr);
  ~RefreshControl() override;

  State state() const { return state_; }
  bool isRefreshing() const { return state_ == State::Refreshing; }

  // Frames shown in `state`; a full cycle of them takes `duration` seconds
  // (default: 0.1 s per frame).
  void setImages(const QList<Image>& frames, State state, double duration = -1);
  QList<Image> images(State state) const { return frames_.value(state).frames; }
  // The frame drawn now (null when the state has no frames).
  Image currentImage() const;

  // The label with the state's text; hidden: no text.
  void setStateLabelHidden(bool hidden);
  bool isStateLabelHidden() const { return stateLabelHidden_; }
  void setTitle(const QString& title, State state);
  QString title(State state) const { return titles_.value(state); }
  // The text the state label shows now (empty when hidden).
  QString stateText() const;

  // Runs `action` each time refreshing begins, unless `receiver` is gone.
  void setRefreshingAction(QObject* receiver, std::function<void()> action);

  virtual void beginRefreshing() = 0;
  virtual void endRefreshing() = 0;

  ScrollView* scrollView() const { return scrollView_; }

  // Called by the scroll view.
  virtual void attachTo(ScrollView* scrollView);
  virtual void scrollViewDidLayout() {}

 Q_SIGNALS:
  void stateChanged(ui::RefreshControl::State state);

 protected:
  void setState(State state);
  void fireAction();
  // Fraction (0..1) of the control that is pulled into view; picks the idle frame.
  void setPullingPercent(qreal percent);
  qreal pullingPercent() const { return percent_; }
  // Draws the frame and the texts; the frame left of the texts when they show.
  void paintEvent(QPaintEvent* event) override;
  virtual QString secondLine() const { return {}; }
  virtual void offsetChanged(const QPointF& offset) {}
  virtual void draggingEnded() {}

 private:
  struct Frames {
    QList<Image> frames;
    double duration = 0;
  };
  void restartAnimation();

  State state_ = State::Idle;
  QHash<State, Frames> frames_;
  QHash<State, QString> titles_;
  bool stateLabelHidden_ = false;
  int frameIndex_ = 0;
  qreal percent_ = 0;
  base::Timer* animation_ = nullptr;
  QPointer<QObject> receiver_;
  bool hasReceiver_ = false;
  std::function<void()> action_;
  QPointer<ScrollView> scrollView_;
};

inline size_t qHash(RefreshControl::State s, size_t seed = 0) { return ::qHash(static_cast<int>(s), seed); }

}  // namespace ui
