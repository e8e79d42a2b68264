// Renders the list views inside the phone window and saves them to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QPainterPath>

#include <memory>

#include "ListFixtures.h"
#include "base/Clock.h"
#include "ui/navigation/NavigationController.h"
#include "ui/lists/RefreshFooter.h"
#include "ui/lists/RefreshHeader.h"
#include "ui/lists/TableView.h"
#include "ui/navigation/ViewController.h"
#include "ui/navigation/Window.h"

using ui::IndexPath;
using ui::TableView;
using ui::TableViewCell;

namespace {

const QColor kAccent = ui::rgb(244, 101, 33);

// A screen whose view is a table, as a table view controller.
class ListScreen : public ui::ViewController {
 public:
  // setUp is stored and run from viewDidLoad, once the TableView exists, so callers can register
  // cells and set sources without reaching into the screen.
  ListScreen(TableView::Style style, std::function<void(TableView*)> setUp) : style_(style), setUp_(std::move(setUp)) {}
  TableView* table = nullptr;

 protected:
  // The table is the screen's root view, built with the style given at construction.
  ui::View* loadView() override {
    table = new TableView(style_);
    return table;
  }
  void viewDidLoad() override { setUp_(table); }

 private:
  TableView::Style style_;
  std::function<void(TableView*)> setUp_;
};

// A logo: a rounded tile with one character on it.
ui::Image logo(const QColor& color, const QString& glyph) {
  // 80 by 80 pixels wrapped as a 2x Image, so a 40-point tile with a bold 40-pixel glyph centred
  // on it.
  QImage img(80, 80, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(color);
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(0, 0, 80, 80), 16, 16);
  QFont f;
  f.setPixelSize(40);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(0, 0, 80, 80), Qt::AlignCenter, glyph);
  return ui::Image(img, 2.0);
}

// A placeholder refresh frame: a small tanker truck, wheels turned by `phase`.
ui::Image truckFrame(int phase) {
  // 120 by 72 pixels at 2x; scale(2, 2) lets the shapes below be drawn in 60 by 36 point
  // coordinates.
  QImage img(120, 72, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(2, 2);
  p.setPen(Qt::NoPen);
  p.setBrush(kAccent);
  p.drawRoundedRect(QRectF(4, 8, 34, 16), 8, 8);    // tank
  p.drawRoundedRect(QRectF(40, 12, 14, 12), 3, 3);  // cab
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(44, 14, 7, 5), 1.5, 1.5);  // window
  for (qreal x : {14.0, 46.0}) {
    p.setBrush(ui::rgb(70, 70, 70));
    p.drawEllipse(QPointF(x, 27), 5, 5);
    p.setPen(QPen(Qt::white, 1.2));
    // Each phase turns the spoke by 45 degrees. A line through the centre looks the same after 180
    // degrees, so phases 0 to 3 make one full visual cycle.
    const qreal a = phase * 3.14159 / 4;
    p.drawLine(QPointF(x - 3 * std::cos(a), 27 - 3 * std::sin(a)), QPointF(x + 3 * std::cos(a), 27 + 3 * std::sin(a)));
    p.setPen(Qt::NoPen);
  }
  p.setBrush(ui::rgb(244, 101, 33, 0.35));
  // Three circles behind the tank, each higher and larger than the last, shifted left by one point
  // on odd phases so they move between frames.
  for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(0.5 + i * 1.5 - (phase % 2), 25 - i * 2), 1.2 + i * 0.3, 1.2 + i * 0.3);
  return ui::Image(img, 2.0);
}

// Serves three grouped sections of 3, 2 and 1 rows. Row {0,0} alone gets the logo image and a
// 64-point height; every other row is 44.
class SettingsSource : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  struct Row { QString title, detail; bool disclosure; };
  QList<QList<Row>> sections{
      {{"头像", "", true}, {"昵称", "加油小能手", true}, {"手机号", "138****8000", false}},
      {{"修改密码", "", true}, {"常用地址", "3 个", true}},
      {{"关于我们", "v1.0.3", true}},
  };
  int numberOfSectionsInTableView(TableView*) override { return static_cast<int>(sections.size()); }
  int numberOfRowsInSection(TableView*, int s) override { return static_cast<int>(sections[s].size()); }
  TableViewCell* cellForRowAtIndexPath(TableView* t, const IndexPath& ip) override {
    TableViewCell* cell = t->dequeueReusableCell("value1", ip);
    const Row& row = sections[ip.section][ip.row];
    cell->textLabel()->setText(row.title);
    cell->detailTextLabel()->setText(row.detail);
    if (ip == IndexPath{0, 0}) cell->imageView()->setImage(logo(kAccent, "油"));
    cell->setAccessoryType(row.disclosure ? TableViewCell::AccessoryType::DisclosureIndicator
                                          : TableViewCell::AccessoryType::None);
    return cell;
  }
  // Only section 1 is titled; the empty QString leaves the other sections without a header title.
  QString titleForHeaderInSection(TableView*, int s) override { return s == 1 ? "账户安全" : QString(); }
  qreal heightForRowAtIndexPath(TableView*, const IndexPath& ip) override { return ip == IndexPath{0, 0} ? 64 : 44; }
};

// Reports 20 rows for any section and has no delegate, so row height comes from the table's
// setRowHeight.
class CouponSource : public ui::TableViewDataSource {
 public:
  int numberOfRowsInSection(TableView*, int) override { return 20; }
  TableViewCell* cellForRowAtIndexPath(TableView* t, const IndexPath& ip) override {
    TableViewCell* cell = t->dequeueReusableCell("subtitle", ip);
    // Static, so the colour and glyph pairs are built once; row % 3 cycles through them.
    static const QList<QPair<QColor, QString>> kinds{{kAccent, "券"}, {ui::rgb(52, 152, 219), "豆"}, {ui::rgb(46, 174, 96), "积"}};
    const auto& kind = kinds[ip.row % 3];
    cell->imageView()->setImage(logo(kind.first, kind.second));
    // The amount grows by 5 per row: row 0 reads 10 and row 19 reads 105.
    cell->textLabel()->setText(QStringLiteral("满200减%1元加油优惠券").arg(10 + ip.row * 5));
    // The day field is row % 28 + 1, zero-padded to two base-10 digits, so it stays within 01 to
    // 28.
    cell->detailTextLabel()->setText(QStringLiteral("有效期:2026-12-%1 - 2027-01-%1").arg(ip.row % 28 + 1, 2, 10, QChar('0')));
    cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    return cell;
  }
};

class ListScreenshotTest : public ::testing::Test {
 protected:
  // Titles the screen and puts it under a NavigationController as the window's root. It then shows
  // the window and drains queued events, so the table access and snapshot that follow see the
  // shown screen.
  std::unique_ptr<ui::Window> showInWindow(ui::ViewController* screen, const QString& title) {
    auto window = std::make_unique<ui::Window>();
    screen->setTitle(title);
    window->setRootViewController(new ui::NavigationController(screen));
    window->makeKeyAndVisible();
    QCoreApplication::processEvents();
    return window;
  }
  // ASSERT_TRUE in a void helper returns only from the helper; the test carries on but is marked
  // failed.
  static void save(const QImage& image, const QString& name) {
    QDir().mkpath(ORVANE_SCREENSHOT_DIR);
    ASSERT_TRUE(image.save(QString(ORVANE_SCREENSHOT_DIR) + "/" + name));
  }

  base::ScopedManualClock clock;
};

TEST_F(ListScreenshotTest, GroupedSettingsAndPlainListWithImages) {
  SettingsSource settings;
  CouponSource coupons;
  // The sources are declared before the windows, so they are destroyed after the tables that point
  // to them.
  auto* grouped = new ListScreen(TableView::Style::Grouped, [&](TableView* t) {
    t->registerCellClass("value1", [] { return new TableViewCell(TableViewCell::Style::Value1, "value1"); });
    t->setDataSource(&settings);
    t->setDelegate(&settings);
  });
  auto* plain = new ListScreen(TableView::Style::Plain, [&](TableView* t) {
    t->registerCellClass("subtitle", [] { return new TableViewCell(TableViewCell::Style::Subtitle, "subtitle"); });
    t->setRowHeight(64);
    t->setDataSource(&coupons);
  });
  auto left = showInWindow(grouped, "个人信息");
  auto right = showInWindow(plain, "我的优惠券");
  grouped->table->reloadData();
  plain->table->reloadData();
  // Row 2 is selected before the snapshot, so the picture shows the selected look.
  plain->table->selectRow({0, 2}, false);

  // The disclosure cells and images really are on screen.
  TableViewCell* nick = grouped->table->cellForRowAtIndexPath({0, 1});
  ASSERT_NE(nick, nullptr);
  EXPECT_TRUE(nick->isVisible());
  EXPECT_EQ(nick->accessoryType(), TableViewCell::AccessoryType::DisclosureIndicator);
  EXPECT_FALSE(plain->table->cellForRowAtIndexPath({0, 0})->imageView()->image().isNull());

  // Both snapshots are 2x. Resetting their pixel ratio to 1 makes drawImage place them in pixels,
  // side by side with a 40-pixel dark gap.
  QImage a = left->snapshot(2.0), b = right->snapshot(2.0);
  a.setDevicePixelRatio(1);
  b.setDevicePixelRatio(1);
  QImage both(a.width() + b.width() + 40, a.height(), QImage::Format_ARGB32_Premultiplied);
  both.fill(ui::rgb(40, 40, 40));
  QPainter p(&both);
  p.drawImage(0, 0, a);
  p.drawImage(a.width() + 40, 0, b);
  p.end();
  save(both, "table.png");
}

TEST_F(ListScreenshotTest, TableWithItsHeaderRefreshing) {
  CouponSource coupons;
  int refreshes = 0;
  auto* screen = new ListScreen(TableView::Style::Plain, [&](TableView* t) {
    t->registerCellClass("subtitle", [] { return new TableViewCell(TableViewCell::Style::Subtitle, "subtitle"); });
    t->setRowHeight(64);
    t->setDataSource(&coupons);
    // The action only counts refreshes. The image lists replace the control's images: two idle
    // frames, and four frames for pulling and refreshing.
    auto* header = ui::RefreshHeader::withAction(t, [&] { ++refreshes; });
    QList<ui::Image> idle{truckFrame(0), truckFrame(1)}, busy{truckFrame(0), truckFrame(1), truckFrame(2), truckFrame(3)};
    header->setImages(idle, ui::RefreshControl::State::Idle);
    header->setImages(busy, ui::RefreshControl::State::Pulling);
    header->setImages(busy, ui::RefreshControl::State::Refreshing);
    header->setLastUpdatedTimeLabelHidden(true);
    header->setStateLabelHidden(true);
    t->setRefreshHeader(header);
    auto* footer = ui::RefreshFooter::withAction(t, [] {});
    footer->setImages(idle, ui::RefreshControl::State::Idle);
    t->setRefreshFooter(footer);
  });
  auto window = showInWindow(screen, "我的优惠券");
  screen->table->reloadData();
  // Dragging to y -80 and releasing pulls the header open. After one second of manual clock time
  // the header must be refreshing and must have fired its action once. It must also hold the
  // offset at -kHeight so it stays in view.
  screen->table->beginDragging();
  screen->table->dragTo({0, -80});
  screen->table->endDragging();
  clock.advance(1.0);
  ASSERT_TRUE(screen->table->refreshHeader()->isRefreshing());
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(screen->table->contentOffset().y(), -ui::RefreshHeader::kHeight);
  save(window->snapshot(2.0), "refresh.png");
}

}  // namespace
