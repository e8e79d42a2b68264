/*
 * Checks the alert overlay: how the cancel and other titles map to button indexes, that a shown
 * alert fills the key window and reports taps, keys and direct presses to its delegate and click
 * handler, and that it behaves when its delegate, handler context or creating screen is destroyed
 * first. The fixture builds a key window whose root view controller's view is the screen, and
 * holds a manual clock so that show and dismiss animations move only through clock.advance.
 * settle() flushes deferred deletes and pending events so that answered alerts are really gone
 * before the next step. Most alerts are made with new and are expected to remove themselves once
 * answered.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "OverlayTestHelpers.h"
#include "WindowInput.h"
#include "base/Clock.h"
#include "ui/overlays/AlertView.h"
#include "ui/navigation/ViewController.h"
#include "ui/navigation/Window.h"

using ui::AlertView;

namespace {

// Records each delegate callback as the index and the title the alert reports for it, so a test
// can check both the numbering and how many calls arrived.
struct RecordingDelegate : ui::AlertViewDelegate {
  QList<int> clicked;
  QStringList titles;
  void clickedButtonAtIndex(AlertView* alert, int index) override {
    clicked.append(index);
    titles.append(alert->buttonTitleAtIndex(index));
  }
};

class AlertViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = new ui::Window();
    auto* root = new ui::ViewController();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    screen = root->view();
    screen->setBackgroundColor(QColor(239, 239, 244));
  }
  // Deleting the window also deletes every widget parented under it.
  void TearDown() override { delete window; }
  void settle() {
    // Deferred deletes are sent explicitly because processEvents alone does not deliver
    // DeferredDelete events posted at the current loop level; without this, objects scheduled with
    // deleteLater would still exist.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }

  // Time passes only when the test calls clock.advance, so animations finish at known moments.
  base::ScopedManualClock clock;
  ui::Window* window = nullptr;
  ui::View* screen = nullptr;
};

// One numbering case; expectedOrder is the title the alert should report at index 0, 1, and so on.
struct IndexCase {
  const char* name;
  QString cancel;
  QStringList others;
  QStringList expectedOrder;  // titles by index
};

TEST_F(AlertViewTest, NumbersButtonsWithCancelFirst) {
  // A null cancel QString means no cancel button, so the others start at index 0; with a cancel
  // title it takes index 0 and the others follow in the order given, e.g. cancel plus two others
  // gives three buttons.
  const IndexCase cases[] = {
      {"cancel and one", QStringLiteral("取消"), {QStringLiteral("确定")}, {QStringLiteral("取消"), QStringLiteral("确定")}},
      {"cancel and two", QStringLiteral("取消"), {QStringLiteral("拍照"), QStringLiteral("相册")},
       {QStringLiteral("取消"), QStringLiteral("拍照"), QStringLiteral("相册")}},
      {"no cancel", QString(), {QStringLiteral("确定")}, {QStringLiteral("确定")}},
      {"no cancel, two", QString(), {QStringLiteral("好"), QStringLiteral("设置")}, {QStringLiteral("好"), QStringLiteral("设置")}},
      {"cancel only", QStringLiteral("确定"), {}, {QStringLiteral("确定")}},
  };
  for (const IndexCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Built on the stack with a null delegate and never shown, so only the title bookkeeping is
    // exercised.
    AlertView alert(QStringLiteral("提示"), QStringLiteral("消息"), nullptr, c.cancel, c.others);
    ASSERT_EQ(alert.numberOfButtons(), c.expectedOrder.size());
    for (int i = 0; i < c.expectedOrder.size(); ++i) EXPECT_EQ(alert.buttonTitleAtIndex(i), c.expectedOrder[i]);
    // The expected cancel index follows isNull, not isEmpty: any given cancel title is index 0,
    // none gives -1; the "cancel only" case uses the confirm title as its cancel button.
    EXPECT_EQ(alert.cancelButtonIndex(), c.cancel.isNull() ? -1 : 0);
    // One past the last index and -1 both yield a null QString rather than failing.
    EXPECT_TRUE(alert.buttonTitleAtIndex(c.expectedOrder.size()).isNull());
    EXPECT_TRUE(alert.buttonTitleAtIndex(-1).isNull());
  }
}

TEST_F(AlertViewTest, ShowsOverTheWholeWindowAndReportsTappedIndex) {
  RecordingDelegate delegate;
  auto* alert = new AlertView(QStringLiteral("提示"), QStringLiteral("确定退出登录？"), &delegate,
                              QStringLiteral("取消"), {QStringLiteral("确定")});
  alert->show();
  clock.advance(0.5);
  // Checked after 0.5 s so the show animation has finished; visibleAlerts holds showing alerts in
  // show order.
  ASSERT_EQ(AlertView::visibleAlerts(), QList<AlertView*>{alert});
  EXPECT_EQ(alert->parentWidget(), window->overlayLayer());
  EXPECT_EQ(alert->geometry(), window->rect());
  EXPECT_TRUE(window->rect().contains(alert->boxRect().toRect()));
  overlaytest::saveScreenshot(window, "alert.png");

  // A real tap on the right-hand button ("确定", index 1).
  overlaytest::tapAt(window, alert->mapTo(window, alert->buttonRect(1).center()));
  // With a cancel button present the confirm title is index 1; the tap reports once, and the alert
  // leaves visibleAlerts without any clock advance.
  EXPECT_EQ(delegate.clicked, QList<int>{1});
  EXPECT_EQ(delegate.titles, QStringList{QStringLiteral("确定")});
  EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
}

TEST_F(AlertViewTest, TapOutsideTheBoxDoesNothingAndDoesNotReachTheScreen) {
  // The point (50, 50) lies inside this 375x100 target, so a tap leaking past the alert would be
  // counted here.
  auto* below = new overlaytest::TapTarget(QRectF(0, 0, 375, 100), screen);
  RecordingDelegate delegate;
  auto* alert = new AlertView(QStringLiteral("提示"), QString(), &delegate, QStringLiteral("确定"), {});
  alert->show();
  overlaytest::tapAt(window, QPointF(50, 50));
  EXPECT_EQ(below->taps, 0);
  EXPECT_TRUE(delegate.clicked.isEmpty());
  // A tap on the dimmed area outside the box neither answers nor dismisses the alert.
  EXPECT_TRUE(alert->isShowing());
}

// A button of the screen that asks its question in an alert, as the call
// buttons do ("确定拨打电话：…？").
class AsksOnTap : public ui::View {
 public:
  AsksOnTap(const QRectF& frame, QWidget* parent, ui::AlertViewDelegate* delegate)
      : ui::View(frame, parent), delegate_(delegate) {}
  QList<AlertView*> asked;

 protected:
  // Accepting the press makes this view the one that receives the matching release.
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  // Every release shows a new alert, so each click that reaches this view asks once more.
  void mouseReleaseEvent(QMouseEvent* e) override {
    e->accept();
    auto* alert = new AlertView(QStringLiteral("提示"), QStringLiteral("确定拨打电话：4008123456？"), delegate_,
                                QStringLiteral("取消"), {QStringLiteral("确定")});
    alert->show();
    asked.append(alert);
  }

 private:
  ui::AlertViewDelegate* delegate_;
};

// The asking view covers 375x647 of the screen, so a click at the place where an alert's button
// will appear hits it while no alert is up. In a double click the first click shows an alert under
// the cursor, and its second click lands on that alert's button; the test expects that second
// click to press nothing.
TEST_F(AlertViewTest, SecondClickOfADoubleClickThatShowedItPressesNoButton) {
  RecordingDelegate delegate;
  auto* button = new AsksOnTap(QRectF(0, 0, 375, 647), screen, &delegate);
  // Where the alert's buttons will be: the first question, answered "取消".
  ui::test::clickInWindow(window, QPointF(187, 600));
  ASSERT_EQ(button->asked.size(), 1);
  // Centres of buttons 0 and 1 in window coordinates, taken from the first alert; the later alerts
  // have the same titles and are expected at the same places.
  const QPointF buttonsOf[] = {button->asked[0]->mapTo(window, button->asked[0]->buttonRect(0).center()),
                               button->asked[0]->mapTo(window, button->asked[0]->buttonRect(1).center())};
  // Answered directly and flushed so only alerts made in the loop remain; clearing drops this
  // first alert's report.
  button->asked[0]->tapButtonAtIndex(0);
  settle();
  delegate.clicked.clear();

  for (const QPointF& point : buttonsOf) {
    SCOPED_TRACE(point.x());
    const qsizetype before = button->asked.size();
    ui::test::doubleClickInWindow(window, point);
    // The first click asked; the second lands on the alert's button and leaves it alone.
    ASSERT_EQ(button->asked.size(), before + 1);
    AlertView* alert = button->asked.last();
    EXPECT_TRUE(delegate.clicked.isEmpty());
    EXPECT_TRUE(alert->isShowing());
    // Exactly one alert is up, so the double click showed one new alert and no more.
    EXPECT_EQ(AlertView::visibleAlerts(), QList<AlertView*>{alert});
    // A click of its own answers it.
    ui::test::clickInWindow(window, point);
    EXPECT_EQ(delegate.clicked, QList<int>{point == buttonsOf[0] ? 0 : 1});
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
    delegate.clicked.clear();
    // Deletes the answered alert before the next round starts.
    settle();
  }
}

TEST_F(AlertViewTest, DestroyedDelegateIsNeverCalled) {
  int handlerCalls = 0;
  auto delegate = std::make_unique<RecordingDelegate>();
  auto* alert = new AlertView(QStringLiteral("提示"), QStringLiteral("头像修改成功"), delegate.get(),
                              QStringLiteral("确定"), {});
  // The handler adds 1 + index, so one call for index 0 gives exactly 1; a second call or a wrong
  // index would change the count. A null context ties the handler to no object.
  alert->setClickHandler(nullptr, [&](int index) { handlerCalls += 1 + index; });
  alert->show();
  delegate.reset();
  EXPECT_EQ(alert->delegate(), nullptr);
  alert->tapButtonAtIndex(0);
  EXPECT_EQ(handlerCalls, 1) << "the handler still runs, the dead delegate is skipped";
  EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
}

TEST_F(AlertViewTest, HandlerWithDestroyedContextIsNeverCalled) {
  auto context = std::make_unique<QObject>();
  bool called = false;
  auto* alert = new AlertView(QStringLiteral("提示"), QString(), nullptr, QStringLiteral("取消"), {QStringLiteral("设置")});
  // The handler is tied to context; once that QObject is destroyed the handler must not run, even
  // though a button is pressed.
  alert->setClickHandler(context.get(), [&](int) { called = true; });
  alert->show();
  context.reset();
  alert->tapButtonAtIndex(1);
  EXPECT_FALSE(called);
}

// A screen that shows an alert about itself and is gone before the customer answers.
class ScreenWithAlert : public ui::View, public ui::AlertViewDelegate {
 public:
  using ui::View::View;
  int answers = 0;
  void clickedButtonAtIndex(AlertView*, int) override { ++answers; }
};

// The alert's delegate is a view deleted while the alert is showing. The QPointer watches the
// alert: it must stay alive after the screen goes, and turn null only once its own tap and the
// following settle have removed it.
TEST_F(AlertViewTest, OutlivesTheScreenThatMadeIt) {
  auto* made = new ScreenWithAlert(QRectF(0, 0, 375, 667), screen);
  auto* alert = new AlertView(QStringLiteral("提示"), QStringLiteral("修改密码成功"), made, QStringLiteral("确定"), {});
  QPointer<AlertView> guard(alert);
  alert->show();
  delete made;
  settle();
  ASSERT_FALSE(guard.isNull());
  EXPECT_TRUE(alert->isShowing());
  alert->tapButtonAtIndex(0);  // must not reach the deleted screen
  settle();
  EXPECT_TRUE(guard.isNull());
}

TEST_F(AlertViewTest, IsNonBlockingAndStacks) {
  auto* first = new AlertView(QStringLiteral("一"), QString(), nullptr, QStringLiteral("确定"), {});
  auto* second = new AlertView(QStringLiteral("二"), QString(), nullptr, QStringLiteral("确定"), {});
  first->show();  // returns at once: no nested event loop
  second->show();
  // Show does not wait for an answer, so both alerts are up at once, oldest first.
  EXPECT_EQ(AlertView::visibleAlerts(), (QList<AlertView*>{first, second}));
  // dismiss takes the alert out of visibleAlerts at once, without a clock advance.
  second->dismiss();
  EXPECT_EQ(AlertView::visibleAlerts(), QList<AlertView*>{first});
  first->tapButtonAtIndex(7);  // out of range: ignored
  EXPECT_EQ(AlertView::visibleAlerts(), QList<AlertView*>{first});
  first->dismiss();
  settle();
  EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
  EXPECT_TRUE(window->overlayLayer()->isHidden()) << "the empty overlay layer gives the window its touches back";
}

TEST_F(AlertViewTest, StackedButtonsPutCancelLast) {
  auto* alert = new AlertView(QStringLiteral("选择"), QString(), nullptr, QStringLiteral("取消"),
                              {QStringLiteral("拍照"), QStringLiteral("从相册选择")});
  alert->show();
  // With three buttons the layout stacks them: the others top to bottom in index order, the cancel
  // button (index 0) below them, each as wide as the box.
  EXPECT_LT(alert->buttonRect(1).top(), alert->buttonRect(2).top());
  EXPECT_LT(alert->buttonRect(2).top(), alert->buttonRect(0).top());
  EXPECT_DOUBLE_EQ(alert->buttonRect(0).width(), alert->boxRect().width());
}

// A key as the window system hands it to the focused widget (or the window).
void sendKey(QWidget* target, int key, bool autoRepeat = false) {
  // Return and Enter carry a carriage return as text, Space a space and Escape none; press and
  // release go through sendEvent, so both are handled before this function returns.
  const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : key == Qt::Key_Escape ? QString() : QStringLiteral("\r");
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text, autoRepeat);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text, autoRepeat);
  QApplication::sendEvent(target, &release);
}

struct KeyCase {
  const char* name;
  QString cancel;
  QStringList others;
  int key;
  int pressed;  // index of the button the key presses; -1: none, the alert stays
};

TEST_F(AlertViewTest, ReturnSpaceAndEscapePressTheDefaultAndTheCancelButton) {
  const QString ok = QStringLiteral("确定"), cancel = QStringLiteral("取消");
  // The table's rule: Return, Enter and Space press the first non-cancel button if there is one,
  // else the cancel button; Escape presses the cancel button, or the only button when there is
  // just one; two others and no cancel leave Escape unhandled.
  const KeyCase cases[] = {
      {"one cancel button, Return", ok, {}, Qt::Key_Return, 0},
      {"one cancel button, Enter", ok, {}, Qt::Key_Enter, 0},
      {"one cancel button, Space", ok, {}, Qt::Key_Space, 0},
      {"one cancel button, Escape", ok, {}, Qt::Key_Escape, 0},
      {"one other button, Return", QString(), {ok}, Qt::Key_Return, 0},
      {"one other button, Space", QString(), {ok}, Qt::Key_Space, 0},
      {"one other button, Escape", QString(), {ok}, Qt::Key_Escape, 0},
      {"cancel and other, Return", cancel, {ok}, Qt::Key_Return, 1},
      {"cancel and other, Space", cancel, {ok}, Qt::Key_Space, 1},
      {"cancel and other, Escape", cancel, {ok}, Qt::Key_Escape, 0},
      {"cancel and two others, Return", cancel, {QStringLiteral("拍照"), QStringLiteral("相册")}, Qt::Key_Return, 1},
      {"cancel and two others, Escape", cancel, {QStringLiteral("拍照"), QStringLiteral("相册")}, Qt::Key_Escape, 0},
      {"two others, Return", QString(), {QStringLiteral("好"), QStringLiteral("设置")}, Qt::Key_Return, 0},
      {"two others, Escape", QString(), {QStringLiteral("好"), QStringLiteral("设置")}, Qt::Key_Escape, -1},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDelegate delegate;
    auto* alert = new AlertView(QStringLiteral("提示"), QStringLiteral("消息"), &delegate, c.cancel, c.others);
    alert->show();
    // Keys are sent to the window, not to the alert, so the alert has to pick them up from there.
    sendKey(window, c.key);
    if (c.pressed < 0) {
      EXPECT_TRUE(delegate.clicked.isEmpty());
      EXPECT_TRUE(alert->isShowing());
      // Dismissed by hand so the next case starts with no alert up.
      alert->dismiss();
    } else {
      EXPECT_EQ(delegate.clicked, QList<int>{c.pressed});
      EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
    }
    settle();
  }
}

TEST_F(AlertViewTest, KeysGoToTheNewestAlertOnlyAndAHeldKeyPressesOnce) {
  RecordingDelegate firstDelegate, secondDelegate;
  auto* first = new AlertView(QStringLiteral("一"), QString(), &firstDelegate, QString(), {QStringLiteral("确定")});
  auto* second = new AlertView(QStringLiteral("二"), QString(), &secondDelegate, QString(), {QStringLiteral("确定")});
  first->show();
  second->show();
  // Return reaches only the alert shown last, and its only button is index 0 since there is no
  // cancel title.
  sendKey(window, Qt::Key_Return);
  EXPECT_EQ(secondDelegate.clicked, QList<int>{0});
  EXPECT_TRUE(firstDelegate.clicked.isEmpty());
  // The same key, repeated while held, leaves the alert below alone.
  sendKey(window, Qt::Key_Return, /*autoRepeat=*/true);
  EXPECT_TRUE(firstDelegate.clicked.isEmpty());
  EXPECT_TRUE(first->isShowing());
  // A fresh Space, not an auto-repeat, now reaches the remaining alert and answers it.
  sendKey(window, Qt::Key_Space);
  EXPECT_EQ(firstDelegate.clicked, QList<int>{0});
  EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
}

}  // namespace
