// Lays the controls out as a phone screen would and saves controls.png.
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

#include "ControlsFixture.h"
#include "ui/views/Button.h"
#include "ui/views/Colors.h"
#include "ui/views/Font.h"
#include "ui/views/ImageView.h"
#include "ui/views/Label.h"
#include "ui/views/TextField.h"
#include "ui/views/TextView.h"

namespace {

// Artwork drawn here so that the screenshot needs no bundle files.
ui::Image icon(bool lock) {
  // 40x40 pixels wrapped at scale 2.0, so the icon lays out as 20x20 points.
  QImage px(40, 40, QImage::Format_ARGB32_Premultiplied);
  px.fill(Qt::transparent);
  QPainter p(&px);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(ui::Colors::gray(), 3));
  if (lock) {
    p.drawRoundedRect(QRectF(8, 18, 24, 18), 3, 3);
    // Arc angles are in sixteenths of a degree, so 0 to 180 * 16 draws the upper half arc above
    // the rounded body.
    p.drawArc(QRectF(12, 5, 16, 22), 0, 180 * 16);
  } else {
    // The other icon: a tall rounded rectangle with a short line near its bottom.
    p.drawRoundedRect(QRectF(11, 4, 18, 32), 4, 4);
    p.drawLine(QPointF(17, 31), QPointF(23, 31));
  }
  return ui::Image(px, 2.0);
}

ui::Image photo() {
  // Not filled first, since the gradient fillRect below covers every pixel.
  QImage px(300, 200, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&px);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 200);
  sky.setColorAt(0, QColor(255, 196, 120));
  sky.setColorAt(1, QColor(244, 101, 33));
  p.fillRect(px.rect(), sky);
  p.setBrush(QColor(255, 240, 200));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(210, 70), 34, 34);
  QPainterPath hills;
  hills.moveTo(0, 200);
  hills.cubicTo(60, 110, 140, 170, 190, 140);
  hills.cubicTo(240, 110, 280, 130, 300, 120);
  hills.lineTo(300, 200);
  p.setBrush(QColor(90, 50, 40));
  p.drawPath(hills);
  // 300x200 pixels at scale 2.0 give 150x100 points, larger than the 109x76 tiles, so the three
  // content modes look different.
  return ui::Image(px, 2.0);
}

ui::View* separator(QWidget* parent, qreal x, qreal y, qreal width) {
  auto* line = new ui::View(QRectF(x, y, width, 0.5), parent);
  line->setFrame(QRectF(x, y, width, 1));
  line->setBackgroundColor(ui::Colors::border());
  return line;
}

ui::Label* caption(QWidget* parent, const QString& text, const QRectF& frame, qreal size = 13,
                   QColor color = ui::Colors::secondaryText()) {
  // Caption defaults are 13-point system font and the secondary text colour.
  auto* label = new ui::Label(text, frame, parent);
  label->setFont(ui::Font::system(size));
  label->setTextColor(color);
  return label;
}

class ControlsScreenshotTest : public ControlsFixture {};

TEST_F(ControlsScreenshotTest, ControlsOnAPhoneScreen) {
  ui::View* screen = host.get();
  screen->setBackgroundColor(ui::Colors::groupBackground());

  // Title bar.
  auto* bar = new ui::View(QRectF(0, 0, 375, 64), screen);
  bar->setBackgroundColor(Qt::white);
  auto* title = new ui::Label("控件", QRectF(60, 20, 255, 44), bar);
  title->setFont(ui::Font::boldSystem(17));
  title->setTextColor(ui::Colors::text());
  title->setTextAlignment(Qt::AlignHCenter);
  // At y 63.5 the line sits inside the bottom of the 64-point bar.
  separator(bar, 0, 63.5, 375);

  // Tab strip of buttons with an underline under the selected one.
  auto* strip = new ui::View(QRectF(0, 64, 375, 40.5), screen);
  strip->setBackgroundColor(Qt::white);
  const QStringList tabs{"进行中", "待评价", "已完成"};
  // Three 125-point buttons fill the 375-point strip; only the first starts selected, and the
  // underline spanning x 0 to 125 marks it.
  for (int i = 0; i < tabs.size(); ++i) {
    auto* b = new ui::Button(QRectF(i * 125, 0, 125, 40.5), strip);
    b->setTitle(tabs[i]);
    b->setTitleColor(ui::Colors::secondaryText());
    b->setTitleColor(ui::Colors::accent(), ui::Button::Selected);
    b->setSelected(i == 0);
  }
  // At y 38.5 and 2 high it ends at 40.5, the bottom of the strip.
  auto* underline = new ui::View(QRectF(0, 38.5, 125, 2), strip);
  underline->setBackgroundColor(ui::Colors::accent());
  separator(strip, 0, 40, 375);

  // A card of text fields.
  auto* card = new ui::View(QRectF(0, 116, 375, 132), screen);
  card->setBackgroundColor(Qt::white);
  auto* phone = new ui::TextField(QRectF(15, 0, 345, 44), card);
  phone->setPlaceholder("请输入手机号");
  phone->setKeyboardType(ui::TextField::KeyboardType::NumberPad);
  phone->setLeftView(new ui::ImageView(icon(false), nullptr));
  separator(card, 15, 43.5, 360);
  auto* password = new ui::TextField(QRectF(15, 44, 345, 44), card);
  password->setSecureTextEntry(true);
  password->setText("orvane88");
  password->setLeftView(new ui::ImageView(icon(true), nullptr));
  separator(card, 15, 87.5, 360);
  auto* remark = new ui::TextField(QRectF(15, 88, 345, 44), card);
  remark->setText("小区东门，白色轿车");
  remark->setTextColor(ui::Colors::text());
  remark->setClearButtonMode(ui::TextField::ClearButtonMode::WhileEditing);
  // Makes this field the one being edited so WhileEditing shows its clear button in the shot; the
  // ASSERT stops the test if the field cannot take focus.
  ASSERT_TRUE(remark->becomeFirstResponder());

  // Buttons.
  auto* login = new ui::Button(QRectF(15, 262, 345, 44), screen);
  // Clipping keeps the accent background inside the rounded corners.
  login->setBackgroundColor(ui::Colors::accent());
  login->setCornerRadius(3);
  login->setClipsToBounds(true);
  login->setTitle("登录");
  login->setTitleColor(Qt::white);
  login->setTitleFont(ui::Font::system(17));
  auto* code = new ui::Button(QRectF(15, 318, 120, 28), screen);
  code->setBackgroundColor(ui::Colors::lightGray());
  code->setCornerRadius(14);
  code->setClipsToBounds(true);
  code->setTitle("59s后重新获取");
  code->setTitleColor(Qt::white);
  code->setTitleFont(ui::Font::system(13));
  // Disabled, so the screenshot shows the disabled look of this button.
  code->setEnabled(false);
  auto* outline = new ui::Button(QRectF(147, 318, 100, 28), screen);
  outline->setBackgroundColor(Qt::white);
  outline->setCornerRadius(3);
  outline->setBorder(1, ui::Colors::border());
  outline->setTitle("从相册选择");
  outline->setTitleColor(ui::Colors::text());
  outline->setTitleFont(ui::Font::system(13));
  auto* cancel = new ui::Button(QRectF(259, 318, 101, 28), screen);
  cancel->setTitle("取消");
  cancel->setTitleColor(ui::Colors::gray());
  cancel->setTitleFont(ui::Font::system(15));

  // Image views in three content modes.
  struct Tile {
    ui::ImageView::ContentMode mode;
    QString name;
  } tiles[] = {{ui::ImageView::ContentMode::ScaleAspectFill, "铺满裁切"},
               {ui::ImageView::ContentMode::ScaleAspectFit, "完整显示"},
               {ui::ImageView::ContentMode::ScaleToFill, "拉伸填充"}};
  for (int i = 0; i < 3; ++i) {
    // Tiles at x 15, 133 and 251, each 109 wide, so the last ends at 360 with 9-point gaps;
    // captions sit 4 points below each tile.
    auto* tile = new ui::ImageView(QRectF(15 + i * 118, 356, 109, 76), screen);
    tile->setImage(photo());
    tile->setContentMode(tiles[i].mode);
    tile->setBackgroundColor(Qt::white);
    tile->setCornerRadius(6);
    tile->setClipsToBounds(true);
    auto* label = caption(screen, tiles[i].name, QRectF(15 + i * 118, 436, 109, 18), 12);
    label->setTextAlignment(Qt::AlignHCenter);
  }

  // Labels: wrapped and elided.
  auto* notice = caption(screen,
                         "注册成功，您可以在\"我的优惠券\"中查看赠送的优惠券大礼包。优惠券可在下单时选择使用，"
                         "特价期间其他优惠方式不可使用。",
                         QRectF(15, 460, 345, 0), 13);
  // Zero allows any number of lines, so the height taken from sizeThatFits(345) fits the wrapped
  // text and the labels below start under it.
  notice->setNumberOfLines(0);
  notice->setFrame(QRectF(15, 460, 345, notice->sizeThatFits(345).height()));
  auto* elided = caption(screen, "北京市朝阳区建国路88号现代城小区东门停车场入口西侧五十米处", QRectF(15, 0, 345, 20), 15,
                         ui::Colors::text());
  elided->setFrame(QRectF(15, notice->frame().bottom() + 6, 345, 20));

  // A bordered text view.
  auto* review = new ui::TextView(QRectF(15, elided->frame().bottom() + 8, 345, 62), screen);
  // Placed 8 points below the elided label, whatever height the notice wrapped to.
  review->setBackgroundColor(Qt::white);
  review->setCornerRadius(5);
  review->setBorder(1, ui::Colors::border());
  review->setFont(ui::Font::system(15));
  review->setTextColor(ui::Colors::text());
  review->setText("加油很快，服务很好，司机师傅很专业！\n下次还会再来。");

  // The version box of the about screen.
  auto* version = new ui::TextField(QRectF((375 - 70) / 2.0, review->frame().bottom() + 8, 70, 28), screen);
  // Centred horizontally: (375 - 70) / 2 = 152.5.
  version->setBorderStyle(ui::TextField::BorderStyle::RoundedRect);
  version->setText("v1.0.3");
  version->setTextAlignment(Qt::AlignHCenter);
  version->setTextColor(ui::Colors::text());
  version->setEnabled(false);

  // Layout runs before the capture so the shot shows final frames.
  screen->layoutIfNeeded();
  const QString path = ui::test::saveScreenshot(screen, "controls");
  ASSERT_TRUE(QFileInfo::exists(path));
  const QImage shot(path);
  // 750x1334 is 2x the 375x667 screen, which is why the points below are doubled.
  ASSERT_EQ(shot.size(), QSize(750, 1334));
  // The accent button and the selected tab's underline are where they were put.
  EXPECT_TRUE(near(shot.pixelColor(2 * 20, 2 * 266), ui::Colors::accent()));
  // y 64 + 39 = 103 lies in the underline, which covers 102.5 to 104.5; x 60 is under the first
  // tab and x 180 under the second, where no underline was drawn.
  EXPECT_TRUE(near(shot.pixelColor(2 * 60, 2 * (64 + 39)), ui::Colors::accent()));
  EXPECT_FALSE(near(shot.pixelColor(2 * 180, 2 * (64 + 39)), ui::Colors::accent()));
  // Everything laid out fits on the screen.
  EXPECT_LE(version->frame().bottom(), 667);
  // Secure entry shows something other than the stored text.
  EXPECT_NE(password->editor()->displayText(), "orvane88");
}

}  // namespace
