// A screen that watches its own view with an event filter (to lay out on a
// resize, as the map and order screens do) receives no event of the view's
// teardown when the view goes with the widget it sits in.
#include <gtest/gtest.h>

#include <QEvent>
#include <QPointer>

#include "ui/navigation/ViewController.h"
#include "ui/views/View.h"

namespace {

// Sets a flag from its destructor: QWidget deletes the children of a view
// after the view's own destructor has run, so once this flag is up the view
// is no longer a whole View.
class TeardownMarker : public QObject {
 public:
  TeardownMarker(QObject* parent, bool* flag) : QObject(parent), flag_(flag) {}
  ~TeardownMarker() override { *flag_ = true; }

 private:
  bool* flag_;
};

class WatchingVC : public ui::ViewController {
 public:
  bool viewTearingDown = false;
  int eventsDuringTeardown = 0;
  int resizes = 0;

 protected:
  void viewDidLoad() override {
    new TeardownMarker(view(), &viewTearingDown);
    // A subview after the marker, with the focus: its teardown is announced
    // to the view while the view is being torn down.
    auto* field = new ui::View(view());
    field->setFocusPolicy(Qt::StrongFocus);
    field->setFocus();
    view()->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (viewTearingDown) {
      ++eventsDuringTeardown;
      return false;
    }
    if (watched == view() && event->type() == QEvent::Resize) ++resizes;
    return ViewController::eventFilter(watched, event);
  }
};

TEST(ViewTeardownTest, ScreenSeesNoEventOfItsViewsTeardown) {
  WatchingVC vc;
  auto* holder = new ui::View;
  holder->addSubview(vc.view());
  holder->show();
  const int resizesBefore = vc.resizes;
  vc.view()->resize(120, 80);
  EXPECT_EQ(vc.resizes, resizesBefore + 1) << "the filter works while the view lives";
  delete holder;  // takes the screen's view with it
  EXPECT_TRUE(vc.viewTearingDown);
  EXPECT_EQ(vc.eventsDuringTeardown, 0);
  EXPECT_FALSE(vc.isViewLoaded());
}

}  // namespace
