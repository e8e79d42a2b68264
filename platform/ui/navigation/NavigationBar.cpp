/*
 * Draws the top bar of a screen: a title kept centred between an optional back chevron on the left
 * and item buttons on the left and right. Colours come from one appearance shared by the whole
 * process, and a registry of live bars lets setAppearance restyle every bar that exists. A bar can
 * override only its bar tint and its translucency. setItem subscribes to the item's changed
 * signal, and every change runs rebuild, which reads the title and buttons, decides what is
 * visible and lays the bar out again. Buttons hold their items through QPointer, so a deleted item
 * shows as an empty, zero-width button.
 */
#include "ui/navigation/NavigationBar.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <set>

#include "ui/views/Font.h"
#include "ui/views/Metrics.h"
#include "ui/navigation/ViewController.h"

namespace ui {

namespace {
NavigationBarAppearance& sharedAppearance() {
  static NavigationBarAppearance a;
  return a;
}
// Filled by the constructor and emptied by the destructor, so setAppearance only ever reaches bars
// that still exist.
std::set<NavigationBar*>& liveBars() {
  static std::set<NavigationBar*> bars;
  return bars;
}
constexpr qreal kSideMargin = 8;
constexpr qreal kButtonMinWidth = 44;
}  // namespace

// The centred title.
class TitleView : public QWidget {
 public:
  // Clicks on the title fall through to the bar rather than stopping at the title.
  explicit TitleView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
  QString text;
  QColor color;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QFont f = Font::semiboldSystem(type::kHeadline);
    p.setFont(f);
    p.setPen(color);
    p.drawText(rect(), Qt::AlignCenter, QFontMetricsF(f).elidedText(text, Qt::ElideRight, width()));
  }
};

// One tappable item on the bar: the back arrow, a title or an image.
class BarButtonView : public QWidget {
 public:
  enum class Kind { Back, Item };
  BarButtonView(Kind kind, QWidget* parent) : QWidget(parent), kind(kind) { setCursor(Qt::PointingHandCursor); }
  Kind kind;
  // Becomes null if the item is deleted; width and painting then treat the button as empty.
  QPointer<BarButtonItem> item;
  QColor tint;
  std::function<void()> onTap;

  // Back is always 44 wide; an image or a title gets 16 of padding and at least 44, e.g. a 60-wide
  // image gives 76 and a 20-wide one gives 44.
  qreal preferredWidth() const {
    if (kind == Kind::Back) return kButtonMinWidth;
    if (!item) return 0;
    if (!item->image().isNull()) return std::max<qreal>(kButtonMinWidth, item->image().size().width() + 16);
    QFont f = font();
    f.setPixelSize(type::kCallout);
    return std::max<qreal>(kButtonMinWidth, QFontMetricsF(f).horizontalAdvance(item->title()) + 16);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor c = tint;
    // A pressed button, or one whose item is disabled, is drawn at 40% opacity.
    if (pressed_ || (item && !item->isEnabled())) c.setAlphaF(0.4);
    if (kind == Kind::Back) {
      // A chevron pointing left.
      const qreal cy = height() / 2.0;
      QPainterPath path;
      // The tip sits at x 8 and the arms reach x 18, 10 above and below the middle.
      path.moveTo(kSideMargin + 10, cy - 10);
      path.lineTo(kSideMargin, cy);
      path.lineTo(kSideMargin + 10, cy + 10);
      p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPath(path);
      return;
    }
    if (!item) return;
    if (!item->image().isNull()) {
      const QSizeF s = item->image().size();
      const QRectF target(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s);
      p.drawImage(target, item->image().pixels());
      return;
    }
    QFont f = font();
    f.setPixelSize(type::kCallout);
    p.setFont(f);
    p.setPen(c);
    p.drawText(rect(), Qt::AlignCenter, item->title());
  }
  void mousePressEvent(QMouseEvent*) override {
    pressed_ = true;
    update();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const bool inside = rect().contains(e->position().toPoint());
    pressed_ = false;
    update();
    // Releasing outside the button cancels the tap, so dragging away backs out.
    if (!inside) return;
    if (kind == Kind::Item && item) {
      QPointer<BarButtonItem> guard = item;
      guard->trigger();
    } else if (onTap) {
      // Calls a copy of onTap, so the function stays alive for the call even if onTap is replaced
      // while it runs.
      auto tap = onTap;
      tap();
    }
  }

 private:
  bool pressed_ = false;
};

NavigationBar::NavigationBar(QWidget* parent) : View(parent) {
  liveBars().insert(this);
  title_ = new TitleView(this);
  back_ = new BarButtonView(BarButtonView::Kind::Back, this);
  back_->onTap = [this] {
    if (onBack) onBack();
  };
  left_ = new BarButtonView(BarButtonView::Kind::Item, this);
  right_ = new BarButtonView(BarButtonView::Kind::Item, this);
  // Colours and content are set before the bar is first shown.
  restyle();
  rebuild();
}

NavigationBar::~NavigationBar() { liveBars().erase(this); }

const NavigationBarAppearance& NavigationBar::appearance() { return sharedAppearance(); }

void NavigationBar::setAppearance(const NavigationBarAppearance& appearance) {
  sharedAppearance() = appearance;
  for (NavigationBar* bar : liveBars()) bar->restyle();
}

void NavigationBar::setBarTintColor(const QColor& color) {
  barTint_ = color;
  restyle();
}

// An invalid colour means no override, so the shared tint is used.
QColor NavigationBar::barTintColor() const { return barTint_.isValid() ? barTint_ : appearance().barTintColor; }
QColor NavigationBar::titleColor() const { return appearance().titleColor; }
QColor NavigationBar::tintColor() const { return appearance().tintColor; }

void NavigationBar::setTranslucent(bool translucent) {
  // Once set, the bar stops following the shared appearance; a negative value is what
  // isTranslucent reads as "use the shared one", and this setter never stores it.
  translucent_ = translucent ? 1 : 0;
  update();
}

bool NavigationBar::isTranslucent() const { return translucent_ < 0 ? appearance().translucent : translucent_ == 1; }

void NavigationBar::setShadowImageHidden(bool hidden) {
  shadowHidden_ = hidden;
  update();
}

void NavigationBar::setItem(NavigationItem* item, bool showsBack) {
  // The old item's changes must no longer rebuild this bar.
  if (item_) disconnect(item_, nullptr, this, nullptr);
  item_ = item;
  showsBack_ = showsBack;
  if (item) connect(item, &NavigationItem::changed, this, &NavigationBar::rebuild);
  rebuild();
}

QWidget* NavigationBar::backButton() const { return back_->isVisible() ? back_ : nullptr; }
QWidget* NavigationBar::leftButton() const { return left_->isVisible() ? left_ : nullptr; }
QWidget* NavigationBar::rightButton() const { return right_->isVisible() ? right_ : nullptr; }
QString NavigationBar::titleText() const { return title_->text; }

void NavigationBar::restyle() {
  title_->color = titleColor();
  for (BarButtonView* b : {back_, left_, right_}) {
    b->tint = tintColor();
    b->update();
  }
  title_->update();
  update();
}

void NavigationBar::rebuild() {
  title_->text = item_ ? item_->title() : QString();
  left_->item = item_ ? item_->leftBarButtonItem() : nullptr;
  right_->item = item_ ? item_->rightBarButtonItem() : nullptr;
  left_->setVisible(left_->item != nullptr);
  right_->setVisible(right_->item != nullptr);
  // A left item takes the back button's place; back also needs showsBack and an item that does not
  // hide it.
  back_->setVisible(showsBack_ && !left_->item && !(item_ && item_->hidesBackButton()));
  layoutSubviews();
  update();
}

void NavigationBar::layoutSubviews() {
  const qreal top = metrics::kStatusBarHeight;
  const qreal h = metrics::kNavigationBarHeight;
  qreal leftEdge = 0, rightEdge = width();
  // isVisibleTo rather than isVisible, so layout still works while the bar itself is hidden.
  if (back_->isVisibleTo(this)) {
    back_->setGeometry(QRectF(0, top, kButtonMinWidth, h).toRect());
    leftEdge = kButtonMinWidth;
  }
  if (left_->isVisibleTo(this)) {
    const qreal w = left_->preferredWidth();
    left_->setGeometry(QRectF(0, top, w, h).toRect());
    // The left item starts at 0 as well, so it replaces back's edge; rebuild never shows both.
    leftEdge = w;
  }
  if (right_->isVisibleTo(this)) {
    const qreal w = right_->preferredWidth();
    right_->setGeometry(QRectF(width() - w, top, w, h).toRect());
    rightEdge = width() - w;
  }
  // The title stays centred on the bar, narrowed symmetrically around the buttons.
  const qreal side = std::max({leftEdge, width() - rightEdge, qreal(kButtonMinWidth)});
  title_->setGeometry(QRectF(side, top, std::max<qreal>(0, width() - 2 * side), h).toRect());
}

void NavigationBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QColor bg = barTintColor();
  p.fillRect(rect(), bg);
  // A half-pixel dark line along the bottom edge unless the shadow is hidden.
  if (!shadowHidden_) p.fillRect(QRectF(0, height() - 0.5, width(), 0.5), QColor(0, 0, 0, 60));
}

}  // namespace ui
