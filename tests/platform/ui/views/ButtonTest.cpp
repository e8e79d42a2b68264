/*
 * Checks ui::Button inside the ControlsFixture host: per-state title, colour, image and background
 * lookups with fallback to the normal state, touch tracking that highlights while pressed inside
 * and fires touch-up-inside targets, disabled buttons letting touches through to the view below,
 * and placement of title and image under insets and alignment. makeButton places a 120x44 button
 * at (100, 100) whose target counts into taps, and touches are sent through ui::test helpers in
 * host coordinates.
 */
#include "ControlsFixture.h"
#include "ui/views/Button.h"
#include "ui/views/TouchHandlers.h"

namespace {

using ui::Button;

class ButtonTest : public ControlsFixture {
 protected:
  Button* makeButton() {
    auto* button = new Button(QRectF(100, 100, 120, 44), host.get());
    // A target without a context stays registered for the button's whole life.
    button->addTarget([this] { ++taps; });
    return button;
  }
  // geometry is relative to the parent, so this is the centre in host coordinates, (160, 122) for
  // makeButton's frame.
  QPointF centerOf(QWidget* w) const { return QRectF(w->geometry()).center(); }
  int taps = 0;
};

TEST_F(ButtonTest, LooksUpTitleAndColourPerStateWithFallbacks) {
  auto* b = makeButton();
  b->setTitle("进行中");
  b->setTitleColor(QColor(107, 112, 118));
  b->setTitleColor(QColor(244, 101, 33), Button::Selected);
  b->setTitle("重新获取", Button::Disabled);
  // The title is set for normal and disabled only, the colour for normal and selected only, so
  // each property falls back on its own: selected and disabled together give the disabled title
  // with the selected colour.
  struct Case {
    bool selected, enabled;
    QString title;
    QColor color;
  } cases[] = {
      {false, true, "进行中", QColor(107, 112, 118)},
      {true, true, "进行中", QColor(244, 101, 33)},      // title falls back to normal
      {false, false, "重新获取", QColor(107, 112, 118)},  // colour falls back to normal
      {true, false, "重新获取", QColor(244, 101, 33)},    // disabled title, selected colour
  };
  for (const auto& c : cases) {
    b->setSelected(c.selected);
    b->setEnabled(c.enabled);
    EXPECT_EQ(b->currentTitle(), c.title) << c.selected << c.enabled;
    EXPECT_EQ(b->currentTitleColor(), c.color) << c.selected << c.enabled;
  }
}

TEST_F(ButtonTest, TapFiresTouchUpInsideOnce) {
  auto* b = makeButton();
  // tap returns the widget that took the touch, here the button itself.
  EXPECT_EQ(ui::test::tap(host.get(), centerOf(b)), b);
  EXPECT_EQ(taps, 1);
  EXPECT_FALSE(b->isHighlighted());
}

TEST_F(ButtonTest, HighlightedOnlyWhilePressedInside) {
  auto* b = makeButton();
  ui::test::touchDown(host.get(), centerOf(b));
  EXPECT_TRUE(b->isHighlighted());
  // state() is a bit mask and Highlighted one of its flags.
  EXPECT_TRUE(b->state() & Button::Highlighted);
  // Dragged far away: no longer highlighted and the release does not count.
  ui::test::touchMove(host.get(), centerOf(b) + QPointF(0, 200));
  EXPECT_FALSE(b->isHighlighted());
  ui::test::touchUp(host.get(), centerOf(b) + QPointF(0, 200));
  EXPECT_EQ(taps, 0);
  // Dragged out and back in: counts.
  ui::test::touchDown(host.get(), centerOf(b));
  ui::test::touchMove(host.get(), centerOf(b) + QPointF(0, 200));
  ui::test::touchMove(host.get(), centerOf(b));
  ui::test::touchUp(host.get(), centerOf(b));
  EXPECT_EQ(taps, 1);
}

TEST_F(ButtonTest, DisabledButtonIgnoresTapsAndLetsThemThrough) {
  auto* b = makeButton();
  // Counts touches that reach the host itself, i.e. that no child took.
  ui::TouchHandlers touches(host.get());
  int hostPresses = 0;
  touches.onBegan = [&](const QPointF&) { ++hostPresses; };
  b->setEnabled(false);
  ui::test::tap(host.get(), centerOf(b));
  EXPECT_EQ(taps, 0);
  EXPECT_FALSE(b->isHighlighted());
  // Disabled, the button neither fires nor highlights, and the touch reaches the host.
  EXPECT_EQ(hostPresses, 1);
  // Enabled again, the button takes the touch for itself.
  b->setEnabled(true);
  ui::test::tap(host.get(), centerOf(b));
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(hostPresses, 1);
}

TEST_F(ButtonTest, SendActionsFiresEvenWhenDisabled) {
  auto* b = makeButton();
  b->setEnabled(false);
  // Sending actions directly skips the enabled check.
  b->sendActionsForTouchUpInside();
  EXPECT_EQ(taps, 1);
}

TEST_F(ButtonTest, TargetWithContextEndsWithTheContext) {
  auto* b = makeButton();
  int contextTaps = 0;
  auto context = std::make_unique<QObject>();
  // This target is dropped with its context, while makeButton's plain target keeps firing, so taps
  // reaches 2.
  b->addTarget(context.get(), [&] { ++contextTaps; });
  b->sendActionsForTouchUpInside();
  context.reset();
  b->sendActionsForTouchUpInside();
  EXPECT_EQ(contextTaps, 1);
  EXPECT_EQ(taps, 2);
}

TEST_F(ButtonTest, DrawsTheImageOfItsState) {
  auto* b = makeButton();
  // 40x40 pixels at scale 2.0 lay out as 20x20 points.
  b->setImage(ui::Image(solidImage({40, 40}, Qt::red), 2.0));
  b->setImage(ui::Image(solidImage({40, 40}, Qt::blue), 2.0), Button::Selected);
  EXPECT_EQ(b->imageRect().size(), QSizeF(20, 20));
  // (60, 22) is the button's own centre, 120 / 2 and 44 / 2, in button coordinates.
  const QPoint mid(60, 22);
  EXPECT_TRUE(near(pixelAt(b, mid), Qt::red)) << pixelAt(b, mid).name().toStdString();
  b->setSelected(true);
  EXPECT_TRUE(near(pixelAt(b, mid), Qt::blue));
  // Pressed with no highlighted look of its own: drawn dimmed.
  ui::test::touchDown(host.get(), centerOf(b));
  const QColor dimmed = pixelAt(b, mid);
  // An alpha under 200 at the centre shows the dimmed drawing.
  EXPECT_LT(dimmed.alpha(), 200);
  ui::test::touchUp(host.get(), centerOf(b));
}

TEST_F(ButtonTest, BackgroundImageFillsTheButton) {
  auto* b = makeButton();
  b->setBackgroundImage(ui::Image(solidImage({4, 4}, Qt::green)));
  b->setBackgroundImage(ui::Image(solidImage({4, 4}, Qt::blue)), Button::Disabled);
  EXPECT_TRUE(near(pixelAt(b, {2, 2}), Qt::green));
  b->setEnabled(false);
  // Its own disabled look: shown as is, not faded.
  EXPECT_TRUE(near(pixelAt(b, {2, 2}), Qt::blue));
}

TEST_F(ButtonTest, EdgeInsetsMoveTitleAndImage) {
  auto* b = makeButton();
  b->setTitle("确定");
  b->setImage(ui::Image(solidImage({20, 20}, Qt::red), 2.0));
  const QRectF title = b->titleRect();
  const QRectF image = b->imageRect();
  // Image then title, centred as a group.
  EXPECT_NEAR(image.right(), title.left(), 0.01);
  EXPECT_NEAR((image.left() + title.right()) / 2, 60, 0.6);
  // QMarginsF takes left, top, right, bottom: left 10 with right -10 moves the title's left edge
  // 10 points right.
  b->setTitleEdgeInsets(QMarginsF(10, 0, -10, 0));
  EXPECT_NEAR(b->titleRect().left() - title.left(), 10, 0.01);
  // Top -8 with bottom 8 moves the image up 8 points.
  b->setImageEdgeInsets(QMarginsF(0, -8, 0, 8));
  EXPECT_NEAR(b->imageRect().top() - image.top(), -8, 0.01);
  b->setContentHorizontalAlignment(Qt::AlignLeft);
  b->setImageEdgeInsets(QMarginsF());
  // Left alignment with the image insets cleared puts the image at x 0.
  EXPECT_NEAR(b->imageRect().left(), 0, 0.01);
}

}  // namespace
