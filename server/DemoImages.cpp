/*
 * Paints every demo picture in code with QPainter: banners, avatars, rating photos, coupon logos
 * and points-shop items. Shared helpers draw the scenery (tankers, cars, buildings, roads, drops,
 * clouds), and advert(), avatar(), photo(), couponLogo() and goods() put it together into whole
 * pictures. painters() maps each file name to the function that draws it; DemoImages::draw() looks
 * a name up and renders it, and writeMissing() saves the pictures not yet on disk. Scattered
 * details come from fixed seeds, so a name yields the same picture on every run, and text appears
 * only when a GUI application exists.
 */
#include "DemoImages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QRadialGradient>

#include <cmath>
#include <functional>
#include <map>

namespace server {
namespace {

// Shared orange used for tanker stripes and cabs, the first avatar shirt, the default coupon logo,
// the fuel voucher and the gauge needle.
const QColor kAccent(244, 101, 33);

// Drawing text needs a QGuiApplication. Under a plain QCoreApplication, text() draws nothing and
// banner titles keep their starting size, so the pictures come out with their shapes only.
bool canDrawText() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// The size is truncated to whole pixels. A tanker label at h = 150 asks for 21.0 and gets 21; at h
// = 190 it asks for 26.6 and gets 26.
QFont font(qreal px, bool bold = false) {
  QFont f(QStringLiteral("Noto Sans CJK SC"));
  f.setPixelSize(static_cast<int>(px));
  f.setBold(bold);
  return f;
}

// save() and restore() put back the caller's font and pen, so a picture that paints shapes with no
// pen keeps painting them without outlines after a label.
void text(QPainter& p, const QRectF& box, const QString& s, qreal px, const QColor& color, bool bold = false,
          int flags = Qt::AlignLeft | Qt::AlignVCenter) {
  if (!canDrawText()) return;
  p.save();
  p.setFont(font(px, bold));
  p.setPen(color);
  p.drawText(box, flags, s);
  p.restore();
}

// With alpha, the image starts fully transparent in premultiplied ARGB; without alpha, it starts
// opaque white in RGB32.
QImage canvas(int w, int h, bool alpha = false) {
  QImage image(w, h, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  image.fill(alpha ? Qt::transparent : Qt::white);
  return image;
}

// With no pen, every shape is only filled. Drawings that set a pen for lines return it to
// Qt::NoPen before they draw more shapes.
void begin(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(Qt::NoPen);
}

// With vertical set, the colours run from the top edge to the bottom; otherwise they run from the
// left edge to the right.
void fillGradient(QPainter& p, const QRectF& r, const QColor& a, const QColor& b, bool vertical = true) {
  QLinearGradient g(r.topLeft(), vertical ? r.bottomLeft() : r.topRight());
  g.setColorAt(0, a);
  g.setColorAt(1, b);
  p.fillRect(r, g);
}

// --- things that appear in several pictures ---------------------------------------------

void wheel(QPainter& p, QPointF c, qreal r) {
  // Three discs around c: the tyre at radius r, the rim at 0.55 r and the hub at 0.2 r.
  p.setBrush(QColor(40, 40, 44));
  p.drawEllipse(c, r, r);
  p.setBrush(QColor(190, 194, 200));
  p.drawEllipse(c, r * 0.55, r * 0.55);
  p.setBrush(QColor(120, 124, 130));
  p.drawEllipse(c, r * 0.2, r * 0.2);
}

// A fuel tanker facing right inside `b` (about 2.3 : 1).
void tanker(QPainter& p, const QRectF& b, const QColor& tank, const QColor& cab, const QString& label = {}) {
  // Every coordinate is a fraction of the box, so the same tanker scales to any size. In a 310 x
  // 150 box, the wheels get radius 18 and centres 120 pixels below the box's top.
  const qreal w = b.width(), h = b.height(), x = b.left(), y = b.top();
  // chassis
  p.setBrush(QColor(60, 62, 68));
  p.drawRect(QRectF(x + w * 0.04, y + h * 0.70, w * 0.92, h * 0.07));
  // tank
  QLinearGradient g(0, y + h * 0.12, 0, y + h * 0.70);
  g.setColorAt(0, tank.lighter(135));
  g.setColorAt(0.45, tank);
  g.setColorAt(1, tank.darker(135));
  p.setBrush(g);
  // A corner radius of 0.26 h on a body 0.56 h tall rounds the tank's ends almost into half
  // circles.
  p.drawRoundedRect(QRectF(x + w * 0.02, y + h * 0.14, w * 0.68, h * 0.56), h * 0.26, h * 0.26);
  p.setBrush(kAccent);
  p.drawRect(QRectF(x + w * 0.05, y + h * 0.44, w * 0.62, h * 0.07));
  p.setBrush(tank.darker(120));
  // Three hatches on top of the tank, at 0.14, 0.34 and 0.54 of the width.
  for (int i = 0; i < 3; ++i) p.drawRoundedRect(QRectF(x + w * (0.14 + i * 0.2), y + h * 0.08, w * 0.07, h * 0.07), 3, 3);
  // A light tank (lightness above 170) gets a blue label; a darker tank gets a white one.
  if (!label.isEmpty())
    text(p, QRectF(x + w * 0.05, y + h * 0.2, w * 0.62, h * 0.22), label, h * 0.14,
         tank.lightness() > 170 ? QColor(50, 90, 160) : QColor(Qt::white), true, Qt::AlignCenter);
  // cab
  QPainterPath c;
  // The cab outline runs up its back, along the roof, down a sloping windscreen and back along the
  // bottom.
  c.moveTo(x + w * 0.73, y + h * 0.72);
  c.lineTo(x + w * 0.73, y + h * 0.22);
  c.lineTo(x + w * 0.88, y + h * 0.22);
  c.lineTo(x + w * 0.98, y + h * 0.46);
  c.lineTo(x + w * 0.98, y + h * 0.72);
  c.closeSubpath();
  p.setBrush(cab);
  p.drawPath(c);
  QPainterPath win;
  win.moveTo(x + w * 0.78, y + h * 0.28);
  win.lineTo(x + w * 0.865, y + h * 0.28);
  win.lineTo(x + w * 0.935, y + h * 0.45);
  win.lineTo(x + w * 0.78, y + h * 0.45);
  win.closeSubpath();
  p.setBrush(QColor(190, 225, 245));
  p.drawPath(win);
  p.setBrush(QColor(255, 214, 102));
  p.drawRect(QRectF(x + w * 0.955, y + h * 0.58, w * 0.025, h * 0.05));
  // The wheels sit at 0.16 and 0.45 under the tank and at 0.86 under the cab. Their centres are at
  // 0.80 of the height, so they hang below the chassis strip at 0.70 to 0.77.
  wheel(p, {x + w * 0.16, y + h * 0.80}, h * 0.12);
  wheel(p, {x + w * 0.45, y + h * 0.80}, h * 0.12);
  wheel(p, {x + w * 0.86, y + h * 0.80}, h * 0.12);
}

// A saloon car facing right inside `b` (about 2.4 : 1).
void car(QPainter& p, const QRectF& b, const QColor& body) {
  const qreal w = b.width(), h = b.height(), x = b.left(), y = b.top();
  // The body is one outline traced from the rear bottom corner over the roof to the front. Two
  // window shapes, a headlamp, a red tail light and two wheels go on top, each placed as a
  // fraction of the box.
  QPainterPath s;
  s.moveTo(x + w * 0.02, y + h * 0.78);
  s.lineTo(x + w * 0.02, y + h * 0.52);
  s.quadTo(x + w * 0.04, y + h * 0.42, x + w * 0.16, y + h * 0.40);
  s.lineTo(x + w * 0.28, y + h * 0.14);
  s.quadTo(x + w * 0.30, y + h * 0.08, x + w * 0.38, y + h * 0.08);
  s.lineTo(x + w * 0.64, y + h * 0.08);
  s.quadTo(x + w * 0.70, y + h * 0.08, x + w * 0.74, y + h * 0.16);
  s.lineTo(x + w * 0.84, y + h * 0.40);
  s.quadTo(x + w * 0.97, y + h * 0.43, x + w * 0.98, y + h * 0.56);
  s.lineTo(x + w * 0.98, y + h * 0.78);
  s.closeSubpath();
  QLinearGradient g(0, y, 0, y + h);
  g.setColorAt(0, body.lighter(130));
  g.setColorAt(1, body.darker(125));
  p.setBrush(g);
  p.drawPath(s);
  p.setBrush(QColor(200, 230, 248));
  QPainterPath w1;
  w1.moveTo(x + w * 0.31, y + h * 0.38);
  w1.lineTo(x + w * 0.37, y + h * 0.16);
  w1.lineTo(x + w * 0.49, y + h * 0.16);
  w1.lineTo(x + w * 0.49, y + h * 0.38);
  w1.closeSubpath();
  p.drawPath(w1);
  QPainterPath w2;
  w2.moveTo(x + w * 0.52, y + h * 0.38);
  w2.lineTo(x + w * 0.52, y + h * 0.16);
  w2.lineTo(x + w * 0.64, y + h * 0.16);
  w2.lineTo(x + w * 0.74, y + h * 0.38);
  w2.closeSubpath();
  p.drawPath(w2);
  p.setBrush(QColor(255, 236, 160));
  p.drawEllipse(QRectF(x + w * 0.92, y + h * 0.48, w * 0.05, h * 0.08));
  p.setBrush(QColor(220, 60, 50));
  p.drawRect(QRectF(x + w * 0.02, y + h * 0.48, w * 0.025, h * 0.08));
  wheel(p, {x + w * 0.22, y + h * 0.80}, h * 0.17);
  wheel(p, {x + w * 0.78, y + h * 0.80}, h * 0.17);
}

// A teardrop hanging h below `top`: two mirrored cubic curves meet in a point at the top and form
// the round bottom together.
void drop(QPainter& p, QPointF top, qreal h, const QBrush& brush) {
  QPainterPath d;
  d.moveTo(top);
  d.cubicTo(top.x() + h * 0.42, top.y() + h * 0.45, top.x() + h * 0.42, top.y() + h, top.x(), top.y() + h);
  d.cubicTo(top.x() - h * 0.42, top.y() + h, top.x() - h * 0.42, top.y() + h * 0.45, top.x(), top.y());
  p.setBrush(brush);
  p.drawPath(d);
}

// Three overlapping ellipses, the middle one tallest, make a cloud about 2.85 s wide.
void cloud(QPainter& p, QPointF c, qreal s, const QColor& color) {
  p.setBrush(color);
  p.drawEllipse(c, s, s * 0.6);
  p.drawEllipse(c + QPointF(-s * 0.8, s * 0.15), s * 0.6, s * 0.42);
  p.drawEllipse(c + QPointF(s * 0.8, s * 0.18), s * 0.65, s * 0.42);
}

void buildings(QPainter& p, qreal base, qreal w, const QColor& color, const QColor& windows, unsigned seed) {
  // Buildings stand side by side on `base` from x = -10 until the width is covered, each 6 pixels
  // after the last. Starting left of the image leaves no gap at the left edge.
  qreal x = -10;
  while (x < w) {
    // A linear congruential step per building. Bits from 8 up set its width (50 to 109), and bits
    // from 16 up set its height (80 to 219), so a given seed always gives the same skyline.
    seed = seed * 1103515245u + 12345u;
    const qreal bw = 50 + (seed >> 8) % 60;
    const qreal bh = 80 + (seed >> 16) % 140;
    p.setBrush(color);
    p.drawRect(QRectF(x, base - bh, bw, bh));
    p.setBrush(windows);
    // Windows sit on a 16 by 20 pixel grid. Mixing each window's position with the seed leaves
    // about one in five undrawn, and those show as wall colour.
    for (qreal wy = base - bh + 12; wy < base - 14; wy += 20)
      for (qreal wx = x + 8; wx < x + bw - 12; wx += 16)
        if (((static_cast<unsigned>(wx * 7 + wy * 3) ^ seed) % 5) != 0) p.drawRect(QRectF(wx, wy, 7, 10));
    x += bw + 6;
  }
}

void tree(QPainter& p, QPointF foot, qreal h, const QColor& leaves) {
  p.setBrush(QColor(110, 80, 55));
  p.drawRect(QRectF(foot.x() - h * 0.05, foot.y() - h * 0.4, h * 0.1, h * 0.4));
  p.setBrush(leaves);
  p.drawEllipse(QPointF(foot.x(), foot.y() - h * 0.62), h * 0.3, h * 0.36);
  p.setBrush(leaves.lighter(115));
  p.drawEllipse(QPointF(foot.x() - h * 0.08, foot.y() - h * 0.7), h * 0.16, h * 0.18);
}

// Draws asphalt from `top` to the image bottom h, with white dashes 50 pixels long every 90 pixels
// at 55% of its depth. A lighter 8-pixel kerb along the top edge is drawn last, so it covers the
// asphalt's top.
void road(QPainter& p, qreal top, qreal w, qreal h, const QColor& asphalt) {
  p.setBrush(asphalt);
  p.drawRect(QRectF(0, top, w, h - top));
  p.setBrush(QColor(255, 255, 255, 200));
  for (qreal x = 10; x < w; x += 90) p.drawRect(QRectF(x, top + (h - top) * 0.55, 50, 6));
  p.setBrush(asphalt.lighter(140));
  p.drawRect(QRectF(0, top, w, 8));
}

void station(QPainter& p, const QRectF& b, const QColor& brand) {
  // Two pillars hold a brand-coloured canopy across the top 16% of the box, with a lighter strip
  // under it. Two pumps stand at 0.32 and 0.62 of the width, each with a brand band and a dark
  // display.
  const qreal w = b.width(), h = b.height(), x = b.left(), y = b.top();
  p.setBrush(QColor(230, 232, 236));
  p.drawRect(QRectF(x + w * 0.12, y + h * 0.16, w * 0.05, h * 0.84));
  p.drawRect(QRectF(x + w * 0.83, y + h * 0.16, w * 0.05, h * 0.84));
  p.setBrush(brand);
  p.drawRect(QRectF(x, y, w, h * 0.16));
  p.setBrush(brand.lighter(140));
  p.drawRect(QRectF(x, y + h * 0.16, w, h * 0.03));
  for (int i = 0; i < 2; ++i) {
    const qreal px = x + w * (0.32 + i * 0.3);
    p.setBrush(QColor(245, 245, 248));
    p.drawRoundedRect(QRectF(px, y + h * 0.5, w * 0.1, h * 0.5), 6, 6);
    p.setBrush(brand);
    p.drawRect(QRectF(px, y + h * 0.5, w * 0.1, h * 0.08));
    p.setBrush(QColor(40, 50, 60));
    p.drawRect(QRectF(px + w * 0.02, y + h * 0.63, w * 0.06, h * 0.09));
  }
}

// --- advert banners (750 x 390) -------------------------------------------------------
// The home page's carousel (375 x 195 points) at twice its size: it fills the
// carousel whole, so no headline loses its first characters to cropping. The
// drawing is laid out in a 300-pixel band in the middle, clear of the status
// bar that covers the carousel's top.

constexpr int kBannerWidth = 750;
constexpr int kBannerHeight = 390;
// Comes to 45: the 300-pixel band is centred, leaving 45 pixels above it and 45 below.
constexpr int kBannerBandTop = (kBannerHeight - 300) / 2;

// The background runs left to right from `from` to `to` over the whole image. After the
// translation, the circles, art and text all use band coordinates, 0 to 300 tall. The art is
// painted before the text, so a headline lies over it.
QImage banner(const QColor& from, const QColor& to, const QString& title, const QString& subtitle, const QString& action,
              const std::function<void(QPainter&)>& art) {
  QImage image = canvas(kBannerWidth, kBannerHeight);
  QPainter p(&image);
  begin(p);
  fillGradient(p, image.rect(), from, to, false);
  p.translate(0, kBannerBandTop);
  p.setBrush(QColor(255, 255, 255, 28));
  p.drawEllipse(QPointF(640, -30), 190, 190);
  p.drawEllipse(QPointF(90, 320), 140, 140);
  p.setBrush(QColor(255, 255, 255, 18));
  p.drawEllipse(QPointF(380, 40), 70, 70);
  art(p);
  // The title starts at 50 pixels and shrinks in steps of 2 while it is wider than 430 pixels,
  // stopping at 30 at the least. A headline 500 wide at 50 that scales in proportion measures 480,
  // 460 and 440 at 48, 46 and 44, and settles at 42.
  qreal titlePx = 50;
  if (canDrawText())
    while (titlePx > 30 && QFontMetricsF(font(titlePx, true)).horizontalAdvance(title) > 430) titlePx -= 2;
  text(p, QRectF(44, 58, 440, 70), title, titlePx, Qt::white, true);
  text(p, QRectF(46, 128, 420, 40), subtitle, 24, QColor(255, 255, 255, 225));
  // An empty action, as in advert 3, draws no button. Otherwise a white pill is drawn, with the
  // label in a slightly darker shade of the start colour.
  if (!action.isEmpty()) {
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(46, 192, 150, 48), 24, 24);
    text(p, QRectF(46, 192, 150, 48), action, 22, from.darker(110), true, Qt::AlignCenter);
  }
  return image;
}

QImage advert(int n) {
  // Numbers 1 to 4 choose their own colours, texts and art. Any other number, 5 included, gives
  // the invitation banner. The art keeps mostly to the right of x = 360, leaving the left side to
  // the text.
  switch (n) {
    case 1:
      return banner(QColor(255, 122, 51), QColor(232, 62, 48), "幸运转盘 天天有奖", "每天免费抽 金豆积分拿不停", "立即参与",
                    [](QPainter& p) {
                      const QPointF c(590, 150);
                      const QColor segs[] = {QColor(255, 214, 102), Qt::white, QColor(255, 170, 120), Qt::white,
                                             QColor(255, 214, 102), Qt::white, QColor(255, 170, 120), Qt::white};
                      p.setBrush(QColor(120, 30, 20, 60));
                      p.drawEllipse(c + QPointF(6, 8), 118, 118);
                      p.setBrush(QColor(200, 40, 40));
                      p.drawEllipse(c, 118, 118);
                      // Eight slices of 45 degrees each. Qt measures pie angles in sixteenths of a
                      // degree, hence the factor 16.
                      for (int i = 0; i < 8; ++i) {
                        p.setBrush(segs[i]);
                        p.drawPie(QRectF(c.x() - 104, c.y() - 104, 208, 208), i * 45 * 16, 45 * 16);
                      }
                      p.setBrush(QColor(255, 236, 150));
                      // Sixteen bulbs, one every 22.5 degrees at radius 111, between the slices'
                      // edge at 104 and the rim at 118.
                      for (int i = 0; i < 16; ++i) {
                        const qreal a = i * M_PI / 8;
                        p.drawEllipse(c + QPointF(111 * std::cos(a), 111 * std::sin(a)), 4, 4);
                      }
                      p.setBrush(QColor(230, 50, 40));
                      p.drawEllipse(c, 30, 30);
                      // The pointer is a triangle from the hub up to 58 pixels above the centre,
                      // in the hub's colour.
                      QPainterPath arrow;
                      arrow.moveTo(c.x() - 14, c.y() - 20);
                      arrow.lineTo(c.x(), c.y() - 58);
                      arrow.lineTo(c.x() + 14, c.y() - 20);
                      p.drawPath(arrow);
                      text(p, QRectF(c.x() - 30, c.y() - 30, 60, 60), "抽奖", 18, Qt::white, true, Qt::AlignCenter);
                    });
    case 2:
      return banner(QColor(72, 140, 240), QColor(40, 90, 200), "签到领积分", "连续签到 好礼兑不停", "去签到", [](QPainter& p) {
        const QRectF cal(500, 60, 190, 180);
        p.setBrush(QColor(20, 40, 110, 60));
        p.drawRoundedRect(cal.translated(6, 8), 18, 18);
        p.setBrush(Qt::white);
        p.drawRoundedRect(cal, 18, 18);
        p.setBrush(QColor(255, 96, 80));
        p.drawRoundedRect(QRectF(cal.left(), cal.top(), cal.width(), 46), 18, 18);
        p.drawRect(QRectF(cal.left(), cal.top() + 24, cal.width(), 22));
        p.setBrush(QColor(60, 60, 70));
        p.drawRoundedRect(QRectF(cal.left() + 40, cal.top() - 14, 12, 34), 6, 6);
        p.drawRoundedRect(QRectF(cal.right() - 52, cal.top() - 14, 12, 34), 6, 6);
        // A 3 by 5 grid of days. The first nine cells (r * 5 + c below 9) are coloured as signed
        // days; the other six are pale.
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 5; ++c) {
            p.setBrush(r * 5 + c < 9 ? QColor(255, 205, 120) : QColor(225, 232, 245));
            p.drawRoundedRect(QRectF(cal.left() + 16 + c * 34, cal.top() + 62 + r * 36, 26, 26), 6, 6);
          }
        // The tick needs a thick round-capped pen. It is cleared again afterwards because banner()
        // paints the action pill after the art, and that pill must have no outline.
        QPen pen(QColor(46, 180, 90), 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(610, 170), QPointF(640, 200), QPointF(700, 130)}));
        p.setPen(Qt::NoPen);
      });
    case 3:
      return banner(QColor(38, 166, 154), QColor(24, 110, 120), "安全加油 放心到家", "正规油品 专业司机 准时送达", "",
                    [](QPainter& p) {
                      p.setBrush(QColor(0, 50, 50, 60));
                      // A flat translucent shadow under the tanker's wheels.
                      p.drawEllipse(QRectF(400, 238, 350, 40));
                      tanker(p, QRectF(420, 110, 310, 150), QColor(236, 240, 244), kAccent, "送油到家");
                    });
    case 4:
      return banner(QColor(30, 60, 130), QColor(70, 110, 190), "冬季用车 安心加油", "预约加油 出门不等待", "查看攻略",
                    [](QPainter& p) {
                      p.setBrush(QColor(255, 255, 255, 200));
                      // Forty snowflakes from seed 7. Different bits of each step pick x from 360
                      // to 749, y from 0 to 299 and a radius of 2 to 4.
                      unsigned seed = 7;
                      for (int i = 0; i < 40; ++i) {
                        seed = seed * 1103515245u + 12345u;
                        p.drawEllipse(QPointF(360 + (seed >> 8) % 390, (seed >> 4) % 300), 2 + (seed >> 20) % 3,
                                      2 + (seed >> 20) % 3);
                      }
                      // A drift of snow rising from behind the text, with a
                      // soft, uneven top; it runs to the bottom edge.
                      const qreal bottom = 300 + kBannerBandTop;
                      // bottom is 345 in band coordinates. After the 45-pixel translation, that is
                      // the image's bottom edge at 390.
                      QPainterPath drift(QPointF(330, bottom));
                      drift.cubicTo(QPointF(360, 272), QPointF(400, 258), QPointF(470, 262));
                      drift.cubicTo(QPointF(540, 266), QPointF(590, 250), QPointF(660, 256));
                      drift.cubicTo(QPointF(710, 260), QPointF(735, 252), QPointF(750, 250));
                      drift.lineTo(750, bottom);
                      drift.closeSubpath();
                      p.setBrush(QColor(230, 240, 255));
                      p.drawPath(drift);
                      car(p, QRectF(440, 150, 240, 110), QColor(230, 70, 60));
                      // The radial gradient is centred at (700, 80), the middle of a drop hanging
                      // from y 40 to 120.
                      QRadialGradient g(QPointF(700, 80), 40);
                      g.setColorAt(0, QColor(255, 220, 120));
                      g.setColorAt(1, QColor(255, 150, 40));
                      drop(p, QPointF(700, 40), 80, g);
                    });
    default:
      return banner(QColor(160, 80, 220), QColor(236, 72, 153), "邀请好友 各得20金豆", "好友注册即得新人礼包", "立即邀请",
                    [](QPainter& p) {
                      const QRectF box(520, 120, 160, 120);
                      p.setBrush(QColor(255, 90, 90));
                      p.drawRect(box);
                      p.setBrush(QColor(255, 120, 110));
                      p.drawRect(QRectF(box.left() - 12, box.top() - 34, box.width() + 24, 40));
                      p.setBrush(QColor(255, 214, 90));
                      p.drawRect(QRectF(box.center().x() - 14, box.top() - 34, 28, box.height() + 34));
                      p.drawEllipse(QPointF(box.center().x() - 26, box.top() - 46), 26, 16);
                      p.drawEllipse(QPointF(box.center().x() + 26, box.top() - 46), 26, 16);
                      for (const QPointF c : {QPointF(470, 230), QPointF(700, 90), QPointF(720, 230)}) {
                        p.setBrush(QColor(230, 160, 30));
                        p.drawEllipse(c + QPointF(0, 4), 26, 26);
                        p.setBrush(QColor(255, 205, 60));
                        p.drawEllipse(c, 26, 26);
                        text(p, QRectF(c.x() - 26, c.y() - 26, 52, 52), "豆", 24, QColor(170, 100, 10), true,
                             Qt::AlignCenter);
                      }
                    });
  }
}

// --- avatars (160 x 160) -----------------------------------------------------------------

QImage avatar(int n) {
  static const QColor backs[] = {QColor(255, 224, 204), QColor(207, 226, 255), QColor(220, 237, 200),
                                 QColor(255, 236, 179), QColor(225, 210, 245), QColor(200, 235, 235),
                                 QColor(255, 210, 220), QColor(215, 225, 235)};
  static const QColor shirts[] = {kAccent, QColor(58, 123, 213), QColor(76, 175, 80), QColor(240, 160, 40),
                                  QColor(130, 90, 200), QColor(0, 150, 136), QColor(233, 80, 110), QColor(80, 90, 110)};
  static const QColor hairs[] = {QColor(40, 30, 28), QColor(70, 45, 30), QColor(25, 25, 30), QColor(110, 70, 40)};
  // The background and shirt cycle every 8 numbers, the hair colour every 4, and odd numbers have
  // long hair. avatar_2.jpg is drawn with n = 1, so it gets backs[1], shirts[1], hairs[1] and long
  // hair.
  const int i = n % 8;
  QImage image = canvas(160, 160);
  QPainter p(&image);
  begin(p);
  fillGradient(p, image.rect(), backs[i].lighter(108), backs[i].darker(104));
  const bool longHair = n % 2 == 1;
  const QColor hair = hairs[n % 4];
  const QColor skin(248, 214, 186);
  // Long hair is painted first, so the face and shirt cover it and only its sides show.
  if (longHair) {
    p.setBrush(hair);
    p.drawRoundedRect(QRectF(44, 40, 72, 92), 34, 34);
  }
  p.setBrush(shirts[i]);
  // The shirt's centre lies below the image (y 176 of 160), so only its top curve shows, as
  // shoulders.
  p.drawEllipse(QPointF(80, 176), 62, 52);
  p.setBrush(skin.darker(106));
  p.drawRect(QRectF(70, 104, 20, 22));
  p.setBrush(skin);
  p.drawEllipse(QPointF(80, 80), 32, 36);
  p.setBrush(hair);
  QPainterPath top;
  top.moveTo(46, 80);
  // The hair cap follows the top of the head and returns along a shallower curve, leaving the
  // forehead bare.
  top.cubicTo(44, 34, 116, 34, 114, 80);
  top.cubicTo(100, 60, 70, 56, 46, 80);
  p.drawPath(top);
  p.setBrush(QColor(50, 40, 40));
  p.drawEllipse(QPointF(68, 84), 3.5, 4);
  p.drawEllipse(QPointF(92, 84), 3.5, 4);
  p.setBrush(QColor(240, 150, 150, 120));
  p.drawEllipse(QPointF(62, 96), 6, 3.5);
  p.drawEllipse(QPointF(98, 96), 6, 3.5);
  QPen smile(QColor(170, 80, 70), 3, Qt::SolidLine, Qt::RoundCap);
  p.setPen(smile);
  p.setBrush(Qt::NoBrush);
  // Qt arc angles run anticlockwise from three o'clock, in sixteenths of a degree. So 200 to 340
  // degrees traces the lower part of the ellipse, which makes a smile.
  p.drawArc(QRectF(70, 90, 20, 14), 200 * 16, 140 * 16);
  return image;
}

// --- photos of ratings (640 x 480) ----------------------------------------------------------

QImage photo(int n) {
  QImage image = canvas(640, 480);
  QPainter p(&image);
  begin(p);
  const int W = 640, H = 480;
  // Numbers 1 to 8 are separate scenes; any other number gives the fuel gauge, which is what
  // rate_9.jpg (n = 9) uses. Each scene paints sky, background, ground and then vehicles, so later
  // layers cover earlier ones.
  switch (n) {
    case 1: {  // tanker in front of a housing block, sunny
      fillGradient(p, QRectF(0, 0, W, 330), QColor(120, 190, 250), QColor(205, 235, 255));
      p.setBrush(QColor(255, 236, 150));
      p.drawEllipse(QPointF(540, 70), 38, 38);
      cloud(p, {150, 80}, 40, QColor(255, 255, 255, 230));
      cloud(p, {420, 60}, 30, QColor(255, 255, 255, 210));
      buildings(p, 330, W, QColor(236, 226, 212), QColor(150, 180, 210), 11);
      tree(p, {60, 340}, 110, QColor(80, 160, 80));
      tree(p, {600, 340}, 120, QColor(70, 150, 75));
      road(p, 330, W, H, QColor(96, 100, 108));
      tanker(p, QRectF(120, 250, 400, 180), QColor(238, 241, 245), kAccent, "送油到家");
      break;
    }
    case 2: {  // fuel station canopy with a car at the pump
      fillGradient(p, QRectF(0, 0, W, 340), QColor(150, 200, 245), QColor(230, 242, 252));
      cloud(p, {500, 70}, 36, Qt::white);
      tree(p, {40, 350}, 130, QColor(90, 165, 85));
      p.setBrush(QColor(200, 204, 210));
      p.drawRect(QRectF(0, 340, W, H - 340));
      station(p, QRectF(70, 90, 500, 260), QColor(0, 150, 110));
      car(p, QRectF(160, 290, 300, 125), QColor(58, 123, 213));
      break;
    }
    case 3: {  // refuelling close-up: car flank and nozzle
      fillGradient(p, QRectF(0, 0, W, H), QColor(70, 90, 120), QColor(30, 40, 55));
      QLinearGradient g(0, 80, 0, 420);
      g.setColorAt(0, QColor(230, 80, 70));
      g.setColorAt(1, QColor(150, 30, 30));
      p.setBrush(g);
      // The car flank starts left of the image, so it runs off the left edge.
      p.drawRoundedRect(QRectF(-40, 80, 520, 340), 60, 60);
      p.setBrush(QColor(120, 25, 25));
      p.drawRoundedRect(QRectF(300, 190, 110, 90), 14, 14);
      p.setBrush(QColor(40, 40, 44));
      p.drawEllipse(QPointF(355, 235), 24, 24);
      p.setBrush(QColor(40, 44, 50));
      QPainterPath hose;
      // The hose enters from the right edge and closes back to it along a second curve 22 to 30
      // pixels lower, which gives it thickness.
      hose.moveTo(640, 420);
      hose.cubicTo(560, 420, 560, 250, 470, 240);
      hose.lineTo(470, 262);
      hose.cubicTo(540, 272, 540, 440, 640, 450);
      p.drawPath(hose);
      p.setBrush(QColor(30, 150, 80));
      p.drawRoundedRect(QRectF(420, 210, 90, 60), 14, 14);
      p.setBrush(QColor(200, 205, 210));
      p.drawRect(QRectF(360, 228, 64, 14));
      break;
    }
    case 4: {  // tanker in an underground garage
      fillGradient(p, QRectF(0, 0, W, H), QColor(175, 180, 188), QColor(120, 126, 134));
      p.setBrush(QColor(150, 155, 163));
      p.drawRect(QRectF(0, 0, W, 70));
      p.setBrush(QColor(255, 255, 235));
      // Ceiling lights every 180 pixels, starting at x = 60.
      for (int x = 60; x < W; x += 180) p.drawRoundedRect(QRectF(x, 30, 110, 12), 6, 6);
      p.setBrush(QColor(230, 200, 60));
      p.drawRect(QRectF(0, 330, W, 16));
      p.setBrush(QColor(90, 94, 100));
      p.drawRect(QRectF(0, 346, W, H - 346));
      p.setBrush(QColor(210, 214, 220));
      p.drawRect(QRectF(20, 70, 60, 276));
      p.setBrush(QColor(60, 160, 90));
      p.drawRect(QRectF(20, 120, 60, 40));
      text(p, QRectF(20, 120, 60, 40), "B2", 24, Qt::white, true, Qt::AlignCenter);
      car(p, QRectF(400, 250, 220, 95), QColor(245, 245, 245));
      tanker(p, QRectF(100, 200, 320, 150), QColor(240, 242, 246), QColor(58, 123, 213));
      break;
    }
    case 5: {  // dusk road
      fillGradient(p, QRectF(0, 0, W, 320), QColor(255, 140, 90), QColor(255, 210, 150));
      p.setBrush(QColor(255, 235, 170));
      p.drawEllipse(QPointF(460, 300), 60, 60);
      buildings(p, 320, W, QColor(120, 80, 90), QColor(255, 210, 120), 5);
      road(p, 320, W, H, QColor(70, 70, 80));
      tanker(p, QRectF(60, 240, 420, 190), QColor(245, 232, 220), kAccent, "安全配送");
      break;
    }
    case 6: {  // car at night under street lamps
      fillGradient(p, QRectF(0, 0, W, 330), QColor(20, 30, 70), QColor(60, 70, 120));
      p.setBrush(QColor(255, 255, 255, 200));
      unsigned seed = 3;
      // Fifty stars from seed 3, kept to the top 200 pixels of the sky.
      for (int i = 0; i < 50; ++i) {
        seed = seed * 1103515245u + 12345u;
        p.drawEllipse(QPointF((seed >> 8) % W, (seed >> 3) % 200), 1.5, 1.5);
      }
      p.setBrush(QColor(250, 245, 220));
      p.drawEllipse(QPointF(100, 80), 30, 30);
      buildings(p, 330, W, QColor(40, 45, 80), QColor(255, 220, 120), 9);
      road(p, 330, W, H, QColor(50, 52, 60));
      // Each street lamp is a translucent glow that fades to nothing at radius 140, plus a post
      // down to the road at y 340 and a lamp head.
      for (int x : {150, 490}) {
        QRadialGradient glow(QPointF(x, 150), 140);
        glow.setColorAt(0, QColor(255, 220, 140, 120));
        glow.setColorAt(1, QColor(255, 220, 140, 0));
        p.setBrush(glow);
        p.drawEllipse(QPointF(x, 150), 140, 140);
        p.setBrush(QColor(80, 80, 90));
        p.drawRect(QRectF(x - 4, 150, 8, 190));
        p.setBrush(QColor(255, 230, 160));
        p.drawEllipse(QPointF(x, 148), 14, 10);
      }
      car(p, QRectF(170, 290, 320, 135), QColor(240, 240, 240));
      break;
    }
    case 7: {  // tanker next to a customer's SUV in a parking lot
      fillGradient(p, QRectF(0, 0, W, 300), QColor(135, 206, 250), QColor(220, 240, 255));
      cloud(p, {120, 70}, 34, Qt::white);
      cloud(p, {470, 100}, 42, Qt::white);
      tree(p, {560, 300}, 120, QColor(76, 150, 80));
      p.setBrush(QColor(150, 154, 160));
      p.drawRect(QRectF(0, 300, W, H - 300));
      p.setBrush(QColor(255, 255, 255, 210));
      for (int x = 0; x < W; x += 160) p.drawRect(QRectF(x, 300, 6, H - 300));
      tanker(p, QRectF(20, 230, 360, 170), QColor(236, 240, 244), kAccent);
      car(p, QRectF(380, 300, 240, 110), QColor(40, 44, 52));
      break;
    }
    case 8: {  // rainy day, tanker with wipers on
      fillGradient(p, QRectF(0, 0, W, 320), QColor(120, 130, 145), QColor(175, 185, 195));
      cloud(p, {150, 60}, 60, QColor(140, 148, 160));
      cloud(p, {460, 50}, 70, QColor(150, 156, 166));
      buildings(p, 320, W, QColor(150, 155, 165), QColor(200, 210, 220), 21);
      road(p, 320, W, H, QColor(80, 86, 96));
      p.setBrush(QColor(255, 255, 255, 50));
      p.drawEllipse(QRectF(100, 420, 420, 40));
      tanker(p, QRectF(110, 240, 400, 180), QColor(236, 240, 244), QColor(46, 140, 90), "风雨无阻");
      QPen rain(QColor(230, 240, 255, 150), 2);
      p.setPen(rain);
      unsigned seed = 17;
      // The rain is drawn last, over the tanker, as 120 slanted strokes from seed 17 spread over
      // the whole picture. The pen is cleared again afterwards.
      for (int i = 0; i < 120; ++i) {
        seed = seed * 1103515245u + 12345u;
        const qreal x = (seed >> 8) % W, y = (seed >> 4) % H;
        p.drawLine(QPointF(x, y), QPointF(x - 6, y + 18));
      }
      p.setPen(Qt::NoPen);
      break;
    }
    default: {  // fuel gauge on full
      fillGradient(p, QRectF(0, 0, W, H), QColor(30, 34, 42), QColor(12, 14, 18));
      const QPointF c(320, 280);
      p.setBrush(QColor(50, 56, 66));
      p.drawEllipse(c, 200, 200);
      p.setBrush(QColor(18, 20, 26));
      p.drawEllipse(c, 184, 184);
      QPen tick(QColor(230, 235, 240), 6, Qt::SolidLine, Qt::RoundCap);
      // Nine ticks from angle π to 2π. With y pointing down, this sweeps the upper half from the
      // left (E) over the top to the right (F). The first two ticks, nearest E, are red.
      for (int i = 0; i <= 8; ++i) {
        const qreal a = M_PI * (1.0 + i / 8.0);
        tick.setColor(i < 2 ? QColor(240, 80, 60) : QColor(230, 235, 240));
        p.setPen(tick);
        p.drawLine(c + QPointF(150 * std::cos(a), 150 * std::sin(a)), c + QPointF(172 * std::cos(a), 172 * std::sin(a)));
      }
      p.setPen(Qt::NoPen);
      text(p, QRectF(100, 270, 80, 50), "E", 40, QColor(240, 80, 60), true, Qt::AlignCenter);
      text(p, QRectF(460, 270, 80, 50), "F", 40, QColor(230, 235, 240), true, Qt::AlignCenter);
      // An angle of 1.93π puts the needle just short of the last tick at 2π, so the gauge reads
      // nearly full.
      const qreal a = M_PI * 1.93;
      QPen needle(kAccent, 10, Qt::SolidLine, Qt::RoundCap);
      p.setPen(needle);
      p.drawLine(c, c + QPointF(160 * std::cos(a), 160 * std::sin(a)));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(200, 205, 210));
      p.drawEllipse(c, 20, 20);
      drop(p, QPointF(320, 340), 60, QColor(255, 170, 60));
      break;
    }
  }
  return image;
}

// --- coupon logos (120 x 120 PNG) -------------------------------------------------------------

// The PNG logos are a rounded tile on a transparent square. A JPEG has no
// transparency: its logo (`opaque`) fills the whole square with the tile's
// colours, as a rounded tile would stand on white corners that show around
// it wherever the row is not white (a pressed row's grey).
QImage couponLogo(const QString& kind, bool opaque = false) {
  // Any kind not named below, such as "fuel", keeps the orange pair and gets the drop with the ¥
  // sign.
  QColor a = kAccent, b = QColor(255, 150, 60);
  if (kind == "summer") a = QColor(0, 170, 200), b = QColor(90, 210, 230);
  if (kind == "member") a = QColor(150, 90, 220), b = QColor(200, 140, 250);
  if (kind == "weekend") a = QColor(40, 160, 90), b = QColor(110, 210, 130);
  if (kind == "wash") a = QColor(40, 120, 230), b = QColor(110, 180, 255);
  if (kind == "gift") a = QColor(230, 50, 60), b = QColor(255, 120, 100);
  // The canvas has alpha only when the rounded tile is drawn. The opaque version is RGB32, and its
  // tile covers the whole square.
  QImage image = canvas(120, 120, !opaque);
  QPainter p(&image);
  begin(p);
  QLinearGradient g(0, 0, 120, 120);
  g.setColorAt(0, b);
  g.setColorAt(1, a);
  QPainterPath tile;
  if (opaque)
    tile.addRect(QRectF(image.rect()));
  else
    tile.addRoundedRect(QRectF(4, 4, 112, 112), 26, 26);
  p.fillPath(tile, g);
  // The highlight is clipped to the tile, so the part beyond a rounded corner stays transparent.
  // restore() drops the clip before the symbols are drawn.
  p.save();
  p.setClipPath(tile);
  p.setBrush(QColor(255, 255, 255, 40));
  p.drawEllipse(QPointF(100, 14), 40, 40);
  p.restore();
  const QColor white(255, 255, 255);
  if (kind == "summer") {
    p.setBrush(white);
    p.drawEllipse(QPointF(60, 60), 18, 18);
    QPen ray(white, 6, Qt::SolidLine, Qt::RoundCap);
    p.setPen(ray);
    // Eight rays, one every 45 degrees, running from radius 28 to 38 around the sun's 18-pixel
    // disc.
    for (int i = 0; i < 8; ++i) {
      const qreal an = i * M_PI / 4;
      p.drawLine(QPointF(60 + 28 * std::cos(an), 60 + 28 * std::sin(an)), QPointF(60 + 38 * std::cos(an), 60 + 38 * std::sin(an)));
    }
    p.setPen(Qt::NoPen);
  } else if (kind == "member") {
    QPainterPath crown;
    crown.moveTo(28, 80);
    crown.lineTo(24, 42);
    crown.lineTo(44, 58);
    crown.lineTo(60, 32);
    crown.lineTo(76, 58);
    crown.lineTo(96, 42);
    crown.lineTo(92, 80);
    crown.closeSubpath();
    p.setBrush(white);
    p.drawPath(crown);
    p.drawRoundedRect(QRectF(28, 84, 64, 10), 4, 4);
  } else if (kind == "weekend") {
    p.setBrush(white);
    p.drawRoundedRect(QRectF(26, 32, 68, 60), 10, 10);
    // The calendar's bar and day squares take the tile's darker colour a, so they look cut into
    // the white page.
    p.setBrush(a);
    p.drawRect(QRectF(26, 48, 68, 4));
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 4; ++c) p.drawRoundedRect(QRectF(33 + c * 15, 58 + r * 15, 9, 9), 2, 2);
    p.setBrush(white);
    p.drawRoundedRect(QRectF(38, 24, 8, 16), 4, 4);
    p.drawRoundedRect(QRectF(74, 24, 8, 16), 4, 4);
  } else if (kind == "wash") {
    drop(p, QPointF(46, 26), 46, white);
    drop(p, QPointF(78, 44), 34, QColor(255, 255, 255, 220));
    p.setBrush(white);
    p.drawRoundedRect(QRectF(26, 82, 68, 14), 7, 7);
  } else if (kind == "gift") {
    p.setBrush(white);
    p.drawRoundedRect(QRectF(30, 50, 60, 46), 6, 6);
    p.drawRoundedRect(QRectF(26, 38, 68, 16), 5, 5);
    // The ribbon also takes colour a, splitting the white box and lid down the middle.
    p.setBrush(a);
    p.drawRect(QRectF(56, 38, 8, 58));
    p.setBrush(white);
    p.drawEllipse(QPointF(50, 32), 10, 7);
    p.drawEllipse(QPointF(70, 32), 10, 7);
  } else {
    drop(p, QPointF(60, 22), 76, white);
    text(p, QRectF(30, 52, 60, 40), "¥", 30, a, true, Qt::AlignCenter);
  }
  return image;
}

// --- goods of the points shop (300 x 300 PNG) -----------------------------------------------

QImage goods(const QString& kind) {
  QImage image = canvas(300, 300);
  QPainter p(&image);
  begin(p);
  fillGradient(p, image.rect(), QColor(250, 250, 252), QColor(236, 238, 244));
  p.setBrush(QColor(0, 0, 0, 22));
  p.drawEllipse(QPointF(150, 262), 100, 16);
  // Each known kind draws its own item over the same pale background and floor shadow. Any other
  // kind, "cup" included, draws the thermos.
  if (kind == "wash") {  // a car wash ticket
    p.setBrush(QColor(40, 120, 230));
    p.drawRoundedRect(QRectF(40, 90, 220, 130), 14, 14);
    p.setBrush(QColor(250, 250, 252));
    // Two discs in the background colour notch the ticket's sides.
    p.drawEllipse(QPointF(40, 155), 14, 14);
    p.drawEllipse(QPointF(260, 155), 14, 14);
    drop(p, QPointF(95, 112), 60, QColor(255, 255, 255, 230));
    text(p, QRectF(130, 110, 120, 50), "精洗", 34, Qt::white, true, Qt::AlignCenter);
    text(p, QRectF(130, 160, 120, 36), "CAR WASH", 18, QColor(220, 235, 255), false, Qt::AlignCenter);
  } else if (kind == "washer") {  // a washer fluid bottle
    QLinearGradient g(70, 0, 230, 0);
    g.setColorAt(0, QColor(60, 150, 240));
    g.setColorAt(0.5, QColor(140, 200, 255));
    g.setColorAt(1, QColor(50, 130, 220));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(80, 80, 140, 180), 24, 24);
    p.setBrush(QColor(40, 90, 180));
    p.drawRoundedRect(QRectF(120, 50, 44, 40), 8, 8);
    p.setBrush(QColor(255, 255, 255));
    p.drawRoundedRect(QRectF(96, 140, 108, 80), 10, 10);
    text(p, QRectF(96, 146, 108, 40), "玻璃水", 24, QColor(40, 90, 180), true, Qt::AlignCenter);
    text(p, QRectF(96, 184, 108, 30), "-25℃", 18, QColor(90, 140, 210), false, Qt::AlignCenter);
  } else if (kind == "aroma") {  // a small perfume bottle with a wooden cap
    p.setBrush(QColor(180, 130, 80));
    p.drawRoundedRect(QRectF(120, 60, 60, 54), 10, 10);
    QLinearGradient g(90, 0, 210, 0);
    g.setColorAt(0, QColor(250, 200, 120, 230));
    g.setColorAt(0.5, QColor(255, 236, 190, 240));
    g.setColorAt(1, QColor(235, 170, 90, 230));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(90, 110, 120, 150), 30, 30);
    p.setBrush(QColor(255, 255, 255, 120));
    p.drawRoundedRect(QRectF(104, 126, 16, 100), 8, 8);
    p.setBrush(QColor(120, 170, 90));
    QPainterPath leaf;
    leaf.moveTo(150, 200);
    leaf.cubicTo(130, 170, 150, 150, 172, 150);
    leaf.cubicTo(176, 176, 166, 196, 150, 200);
    p.drawPath(leaf);
  } else if (kind == "coupon") {  // a fuel voucher
    p.setBrush(kAccent);
    p.drawRoundedRect(QRectF(40, 90, 220, 130), 14, 14);
    p.setBrush(QColor(255, 200, 150));
    // A pale line at x = 180 separates the voucher's amount from its stub.
    p.drawRect(QRectF(180, 90, 3, 130));
    drop(p, QPointF(220, 120), 56, QColor(255, 255, 255, 230));
    text(p, QRectF(50, 105, 130, 70), "¥20", 46, Qt::white, true, Qt::AlignCenter);
    text(p, QRectF(50, 170, 130, 36), "加油券", 20, QColor(255, 236, 220), false, Qt::AlignCenter);
  } else if (kind == "holder") {  // a phone holder on a vent clip
    p.setBrush(QColor(60, 64, 72));
    p.drawRoundedRect(QRectF(130, 200, 40, 50), 8, 8);
    p.drawRoundedRect(QRectF(80, 150, 140, 60), 20, 20);
    p.setBrush(QColor(30, 32, 36));
    p.drawRoundedRect(QRectF(100, 50, 100, 180), 16, 16);
    QLinearGradient g(0, 60, 0, 220);
    g.setColorAt(0, QColor(90, 160, 250));
    g.setColorAt(1, QColor(160, 100, 240));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(107, 60, 86, 160), 10, 10);
    p.setBrush(QColor(80, 84, 92));
    p.drawRoundedRect(QRectF(84, 120, 22, 70), 8, 8);
    p.drawRoundedRect(QRectF(194, 120, 22, 70), 8, 8);
  } else {  // a thermos cup
    QLinearGradient g(100, 0, 200, 0);
    g.setColorAt(0, QColor(200, 60, 60));
    g.setColorAt(0.45, QColor(250, 120, 110));
    g.setColorAt(1, QColor(170, 40, 40));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(105, 90, 90, 170), 20, 20);
    QLinearGradient s(100, 0, 200, 0);
    s.setColorAt(0, QColor(170, 175, 185));
    s.setColorAt(0.5, QColor(235, 238, 242));
    s.setColorAt(1, QColor(150, 155, 165));
    p.setBrush(s);
    p.drawRoundedRect(QRectF(100, 50, 100, 46), 12, 12);
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawRoundedRect(QRectF(118, 110, 12, 120), 6, 6);
  }
  return image;
}

using Painter = std::function<QImage()>;

const std::map<QString, Painter>& painters() {
  // Built once, on first use, as a function-local static. It holds 35 entries: adv1 to adv5,
  // avatar_1 to avatar_8, rate_1 to rate_9, coupon_logo.jpg, six coupon PNGs and six goods PNGs.
  // Each lambda captures only a number or a pointer to a string literal, which lives for the whole
  // program.
  static const std::map<QString, Painter> kPainters = [] {
    std::map<QString, Painter> m;
    for (int i = 1; i <= 5; ++i) m[QStringLiteral("adv%1.jpg").arg(i)] = [i] { return advert(i); };
    // Avatars are numbered from 1 but drawn from 0, so avatar_1.jpg gets backs[0], hairs[0] and
    // short hair.
    for (int k = 0; k < 8; ++k) m[QStringLiteral("avatar_%1.jpg").arg(k + 1)] = [k] { return avatar(k); };
    for (int i = 1; i <= 9; ++i) m[QStringLiteral("rate_%1.jpg").arg(i)] = [i] { return photo(i); };
    // The one JPEG logo, drawn opaque because a JPEG keeps no transparency.
    m["coupon_logo.jpg"] = [] { return couponLogo("fuel", /*opaque=*/true); };
    for (const char* kind : {"fuel", "summer", "member", "weekend", "wash", "gift"})
      m[QStringLiteral("coupon_%1.png").arg(kind)] = [kind] { return couponLogo(kind); };
    for (const char* kind : {"wash", "washer", "aroma", "coupon", "holder", "cup"})
      m[QStringLiteral("goods_%1.png").arg(kind)] = [kind] { return goods(kind); };
    return m;
  }();
  return kPainters;
}

}  // namespace

QStringList DemoImages::basicNames() {
  // The eleven pictures of the basic demo. They include every image name DemoData::fill stores in
  // its rows.
  return {"adv1.jpg",        "adv2.jpg",        "adv3.jpg",        "avatar_1.jpg",    "avatar_2.jpg",
          "avatar_3.jpg",    "coupon_logo.jpg", "coupon_fuel.png", "rate_1.jpg",      "rate_2.jpg",
          "rate_3.jpg"};
}

QStringList DemoImages::allNames() {
  QStringList names;
  // Names come out in the map's order, sorted by QString comparison, not in the order they were
  // added.
  for (const auto& [name, painter] : painters()) names << name;
  return names;
}

QImage DemoImages::draw(const QString& name) {
  const auto it = painters().find(name);
  // An unknown name gives a null QImage, which writeMissing() treats as a failure.
  if (it == painters().end()) return {};
  const QImage image = it->second();
  // PNGs keep their alpha, and a picture without alpha can go to JPEG as it is.
  if (name.endsWith(".png") || !image.hasAlphaChannel()) return image;
  QImage flat(image.size(), QImage::Format_RGB32);  // JPEG has no alpha: lay the picture on white
  flat.fill(Qt::white);
  QPainter(&flat).drawImage(0, 0, image);
  return flat;
}

bool DemoImages::writeMissing(const QString& dir, const QStringList& names) {
  const QDir folder(dir);
  for (const QString& name : names) {
    const QString path = folder.filePath(name);
    // A file that already exists is kept, even if its picture would now be drawn differently. The
    // loop stops at the first failure and returns false, and any files written before that failure
    // stay on disk.
    if (QFile::exists(path)) continue;
    const QImage image = draw(name);
    if (image.isNull()) return false;
    const bool png = name.endsWith(".png");
    // Made with this user's permissions only, whatever the umask.
    QSaveFile out(path);
    // QSaveFile writes to a temporary file and replaces `path` only on commit(), so a failed save
    // leaves no partial file under the name.
    if (!out.open(QIODevice::WriteOnly)) return false;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // JPEGs are saved at quality 88; -1 gives PNGs the default compression.
    if (!image.save(&out, png ? "PNG" : "JPG", png ? -1 : 88) || !out.commit()) return false;
  }
  return true;
}

}  // namespace server
