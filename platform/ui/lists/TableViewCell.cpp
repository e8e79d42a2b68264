/*
 * Lays out and paints one table row and turns mouse input into taps and swipes. The cell stacks a
 * sliding CellBody over an ActionStrip. The body paints the background, highlight, accessory and
 * separator through paintBody, and holds the content view with image and labels that are created
 * on first access. A press highlights the row. A mostly horizontal drag past the threshold asks
 * the owning TableView for row actions and slides the body by swipe_ to reveal their buttons. A
 * release either leaves the row open (telling the table), closes it, or reports a tap through
 * cellWasTapped. sizeThatFits supplies the height for self-sizing rows.
 */
#include "ui/lists/TableViewCell.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "base/Clock.h"
#include "base/Dispatch.h"
#include "ui/lists/TableView.h"
#include "ui/views/Style.h"

namespace ui {

namespace {
// Shared inset for content, the custom accessory view and the drawn accessories.
constexpr qreal kMargin = 15.0;
// Floor of sizeThatFits and the height a new cell starts with.
constexpr qreal kMinHeight = 44.0;
constexpr qreal kVerticalPadding = 10.0;
// Widths reserved at the right for the drawn accessories and taken off the content view's width.
constexpr qreal kDisclosureWidth = 33.0;
constexpr qreal kCheckmarkWidth = 38.0;
constexpr qreal kActionPadding = 15.0;
constexpr qreal kActionMinWidth = 74.0;
// Distance in points a press must move before it counts as a drag; below it, a release is a tap.
constexpr qreal kDragThreshold = 8.0;
constexpr double kFadeSeconds = 0.25;
// The highlight fade lasts 0.25 s and is recomputed about 60 times a second.
constexpr double kFrameSeconds = 1.0 / 60.0;
const QColor kSelectedColor = rgb(217, 217, 217);
const QColor kDetailColor = rgb(142, 142, 147);
const QColor kChevronColor = rgb(199, 199, 204);

// Both the painted action titles and actionButtonRect use this 15 px font, so measured button
// widths match the drawn text.
QFont pixelFont(int px, bool bold = false) {
  QFont f;
  f.setPixelSize(px);
  f.setBold(bold);
  return f;
}

// The row's sliding body: background, selection grey, accessory, separator.
class CellBody : public View {
 public:
  // Delegates painting to the cell, so the cell's state drives what the body shows.
  CellBody(TableViewCell* cell) : View(cell), cell_(cell) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    cell_->paintBody(p, QRectF(rect()));
  }

 private:
  TableViewCell* cell_;
};

// The action buttons behind the body, right-aligned.
class ActionStrip : public View {
 public:
  ActionStrip(TableViewCell* cell) : View(cell), cell_(cell) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setFont(pixelFont(15));
    const auto actions = cell_->shownActions();
    for (int i = 0; i < actions.size(); ++i) {
      // actionButtonRect is in cell coordinates; subtracting the strip's position makes it
      // strip-local. Example: on a 320-wide cell with a 148-wide strip at x 172, a button at x 172
      // draws at 0.
      const QRectF r = cell_->actionButtonRect(i).translated(-pos());
      p.fillRect(r, actions[i].backgroundColor());
      p.setPen(Qt::white);
      p.drawText(r, Qt::AlignCenter, actions[i].title());
    }
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // Converts back to cell coordinates for comparison with actionButtonRect; a release outside
    // every button does nothing.
    const QPointF at = e->position() + QPointF(pos());
    const auto actions = cell_->shownActions();
    for (int i = 0; i < actions.size(); ++i) {
      if (cell_->actionButtonRect(i).contains(at)) {
        if (TableView* table = cell_->tableView()) {
          // Goes through the table by index path so the table runs the action and closes the row.
          if (auto ip = table->indexPathForCell(cell_)) table->triggerAction(*ip, i);
        }
        return;
      }
    }
  }

 private:
  TableViewCell* cell_;
};
}  // namespace

TableViewCell::TableViewCell(Style style, const QString& reuseIdentifier, QWidget* parent)
    : View(parent), style_(style), reuseIdentifier_(reuseIdentifier) {
  setBackgroundColor(Qt::white);
  // Created before the body, so the body stacks above it and covers the buttons until it slides
  // left.
  actionsView_ = new ActionStrip(this);
  actionsView_->hide();
  body_ = new CellBody(this);
  body_->setBackgroundColor(Qt::transparent);
  contentView_ = new View(body_);
  fade_ = new base::Timer(this);
  separatorColor_ = Colors::separator();
  // Placeholder size until the table places the cell.
  resize(320, static_cast<int>(kMinHeight));
}

TableViewCell::~TableViewCell() = default;

ImageView* TableViewCell::imageView() {
  // Created on first access; sizeThatFits and layout treat a missing view as zero size.
  if (!imageView_) {
    imageView_ = new ImageView(contentView_);
    imageView_->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    imageView_->setUserInteractionEnabled(false);
    setNeedsLayout();
  }
  return imageView_;
}

Label* TableViewCell::textLabel() {
  if (!textLabel_) {
    textLabel_ = new Label(contentView_);
    textLabel_->setUserInteractionEnabled(false);
    // Subtitle titles are one pixel smaller than the other styles.
    textLabel_->setFont(pixelFont(style_ == Style::Subtitle ? 16 : 17));
    setNeedsLayout();
  }
  return textLabel_;
}

Label* TableViewCell::detailTextLabel() {
  if (!detailTextLabel_) {
    detailTextLabel_ = new Label(contentView_);
    detailTextLabel_->setUserInteractionEnabled(false);
    // Subtitle puts a small grey detail under the title; the other styles use full size,
    // right-aligned.
    if (style_ == Style::Subtitle) {
      detailTextLabel_->setFont(pixelFont(12));
      detailTextLabel_->setTextColor(kDetailColor);
    } else {
      detailTextLabel_->setFont(pixelFont(17));
      detailTextLabel_->setTextColor(kDetailColor);
      detailTextLabel_->setTextAlignment(Qt::AlignRight);
    }
    setNeedsLayout();
  }
  return detailTextLabel_;
}

void TableViewCell::setAccessoryType(AccessoryType type) {
  if (accessory_ == type) return;
  accessory_ = type;
  // Lays out at once because the accessory changes the content width; the repaint redraws the
  // chevron or checkmark.
  layoutSubviews();
  body_->update();
}

void TableViewCell::setAccessoryView(QWidget* view) {
  if (accessoryView_ == view) return;
  // The old view is deleted; the new one is reparented to the body so it slides with a swipe.
  if (accessoryView_) accessoryView_->deleteLater();
  accessoryView_ = view;
  if (view) {
    view->setParent(body_);
    view->show();
  }
  layoutSubviews();
}

qreal TableViewCell::accessoryWidth() const {
  // A custom view wins over the type; a 24-wide view reserves 39.
  if (accessoryView_) return accessoryView_->width() + kMargin;
  switch (accessory_) {
    case AccessoryType::DisclosureIndicator: return kDisclosureWidth;
    case AccessoryType::Checkmark: return kCheckmarkWidth;
    case AccessoryType::None: break;
  }
  return 0;
}

void TableViewCell::setSelected(bool selected, bool animated) {
  selected_ = selected;
  fade_->stop();
  // Highlight shows when selected or highlighted, unless the selection style is None.
  const qreal target = (selected_ || highlighted_) && selectionStyle_ != SelectionStyle::None ? 1.0 : 0.0;
  // Only fading out is animated; turning the highlight on always snaps, so a press shows
  // immediately.
  if (!animated || target > highlightAlpha_) {
    highlightAlpha_ = target;
    body_->update();
    return;
  }
  const qreal from = highlightAlpha_;
  const double start = base::Clock::current().now();
  fade_->start(kFrameSeconds, true, [this, from, target, start] {
    // Progress is taken from elapsed time, not tick count, so late ticks do not stretch the fade;
    // at 0.125 s, alpha is halfway.
    const double t = std::min(1.0, (base::Clock::current().now() - start) / kFadeSeconds);
    highlightAlpha_ = from + (target - from) * t;
    body_->update();
    if (t >= 1.0) fade_->stop();
  });
}

void TableViewCell::setHighlighted(bool highlighted, bool animated) {
  highlighted_ = highlighted;
  // Recomputes the highlight from both flags.
  setSelected(selected_, animated);
}

void TableViewCell::prepareForReuse() {
  if (textLabel_) textLabel_->setText({});
  if (detailTextLabel_) detailTextLabel_->setText({});
  if (imageView_) imageView_->setImage({});
  // Restores the accessory the cell was made with.
  setAccessoryType(madeWithAccessory_);
  // Cleared first, since setSelected computes its target from both flags; the alpha then drops to
  // 0 without a fade.
  highlighted_ = false;
  setSelected(false, false);
  actions_.clear();
  setSwipe(0);
  pressed_ = false;
}

QSizeF TableViewCell::sizeThatFits(const QSizeF& size) const {
  // Example: width 320 with a disclosure indicator and no image leaves 320 − 30 − 33 = 257 for
  // text.
  const qreal textWidth = std::max<qreal>(0, size.width() - 2 * kMargin - accessoryWidth() -
                                                 (imageView_ && !imageView_->image().isNull()
                                                      ? imageView_->image().size().width() + kMargin : 0));
  qreal h = 0;
  auto measure = [&](Label* label) {
    return label && !label->text().isEmpty() ? label->sizeThatFits(QSizeF(textWidth, 0)).height() : 0.0;
  };
  if (style_ == Style::Subtitle) {
    const qreal th = measure(textLabel_), dh = measure(detailTextLabel_);
    // Subtitle stacks both labels with a 2-point gap between them; the other styles take the
    // taller label.
    h = th + dh + (th > 0 && dh > 0 ? 2 : 0);
  } else {
    h = std::max(measure(textLabel_), measure(detailTextLabel_));
  }
  if (imageView_) h = std::max(h, imageView_->image().size().height());
  // Pads 10 above and below, rounds up and keeps at least 44: one 20-high label gives 40, so 44.
  return {size.width(), std::max(kMinHeight, std::ceil(h + 2 * kVerticalPadding))};
}

void TableViewCell::setSeparator(bool visible, qreal leftInset, const QColor& color) {
  // Skips the repaint when nothing changed.
  if (visible == separatorVisible_ && leftInset == separatorInset_ && color == separatorColor_) return;
  separatorVisible_ = visible;
  separatorInset_ = leftInset;
  separatorColor_ = color;
  body_->update();
}

void TableViewCell::layoutSubviews() {
  const QRectF b = bounds();
  // swipe_ is never positive, so the body only moves left, uncovering the strip.
  body_->setFrame(b.translated(swipe_, 0));
  const qreal aw = accessoryWidth();
  // With a checkmark on a 320-wide cell, content gets 282.
  contentView_->setFrame(QRectF(0, 0, b.width() - aw, b.height()));
  if (accessoryView_) {
    QRectF r(QPointF(), QSizeF(accessoryView_->size()));
    r.moveCenter(QPointF(b.width() - kMargin - r.width() / 2, b.height() / 2));
    accessoryView_->setGeometry(r.toRect());
  }
  const qreal stripWidth = actionsWidth();
  // Flush right and as wide as all the buttons; its visibility is set in setSwipe.
  actionsView_->setFrame(QRectF(b.width() - stripWidth, 0, stripWidth, b.height()));
  layoutStyleViews();
}

void TableViewCell::layoutStyleViews() {
  const QRectF c = contentView_->bounds();
  // Without any accessory, keep a right margin; an accessory's width already includes spacing.
  const qreal right = c.width() - (accessory_ == AccessoryType::None && !accessoryView_ ? kMargin : 0);
  qreal x = kMargin;
  if (imageView_) {
    const QSizeF s = imageView_->image().size();
    if (!s.isEmpty()) {
      QSizeF fit = s;
      // Images taller than the content are scaled down to its height with aspect kept: 80×80 in 44
      // becomes 44×44.
      if (fit.height() > c.height()) fit.scale(QSizeF(c.height(), c.height()), Qt::KeepAspectRatio);
      imageView_->setFrame(QRectF(kMargin, (c.height() - fit.height()) / 2, fit.width(), fit.height()));
      x = kMargin + fit.width() + kMargin;
    } else {
      imageView_->setFrame(QRectF(kMargin, 0, 0, 0));
    }
  }
  const qreal w = std::max<qreal>(0, right - x);
  switch (style_) {
    case Style::Default:
      if (textLabel_) textLabel_->setFrame(QRectF(x, 0, w, c.height()));
      // Default style gives the detail label no area.
      if (detailTextLabel_) detailTextLabel_->setFrame(QRectF(x, 0, 0, 0));
      break;
    case Style::Value1: {
      // Value1: the detail gets its natural width capped at w, right-aligned; the title gets the
      // rest minus an 8-point gap. With w 260 and detail 60, the title gets 192.
      const qreal dw = detailTextLabel_ ? std::min(w, detailTextLabel_->sizeThatFits(QSizeF(w, 0)).width()) : 0;
      if (detailTextLabel_) detailTextLabel_->setFrame(QRectF(right - dw, 0, dw, c.height()));
      if (textLabel_) textLabel_->setFrame(QRectF(x, 0, std::max<qreal>(0, w - dw - 8), c.height()));
      break;
    }
    case Style::Subtitle: {
      const qreal th = textLabel_ && !textLabel_->text().isEmpty() ? textLabel_->sizeThatFits(QSizeF(w, 0)).height() : 0;
      const qreal dh = detailTextLabel_ && !detailTextLabel_->text().isEmpty()
                           ? detailTextLabel_->sizeThatFits(QSizeF(w, 0)).height() : 0;
      const qreal gap = th > 0 && dh > 0 ? 2 : 0;
      // Title and detail are centred vertically as one block.
      const qreal top = (c.height() - th - dh - gap) / 2;
      if (textLabel_) textLabel_->setFrame(QRectF(x, top, w, th));
      if (detailTextLabel_) detailTextLabel_->setFrame(QRectF(x, top + th + gap, w, dh));
      break;
    }
  }
}

void TableViewCell::paintBody(QPainter& p, const QRectF& r) {
  p.fillRect(r, backgroundColor());
  if (highlightAlpha_ > 0) {
    QColor c = kSelectedColor;
    c.setAlphaF(highlightAlpha_);
    p.fillRect(r, c);
  }
  p.setRenderHint(QPainter::Antialiasing);
  if (!accessoryView_ && accessory_ == AccessoryType::DisclosureIndicator) {
    // A chevron 8 x 13 points, 15 points from the right edge.
    const qreal cx = r.right() - kMargin - 8, cy = r.center().y();
    QPainterPath path;
    path.moveTo(cx, cy - 6.5);
    path.lineTo(cx + 6.5, cy);
    path.lineTo(cx, cy + 6.5);
    p.setPen(QPen(kChevronColor, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
  } else if (!accessoryView_ && accessory_ == AccessoryType::Checkmark) {
    const qreal cx = r.right() - kMargin - 14, cy = r.center().y();
    QPainterPath path;
    path.moveTo(cx, cy);
    path.lineTo(cx + 4.5, cy + 4.5);
    path.lineTo(cx + 13, cy - 5.5);
    p.setPen(QPen(Colors::accent(), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
  }
  if (separatorVisible_) {
    // Antialiasing is off so the hairline stays crisp; the 0.25 offset keeps it inside the body.
    p.setRenderHint(QPainter::Antialiasing, false);
    // A hairline: half a point (one pixel at 2x).
    p.setPen(QPen(separatorColor_, 0.5));
    p.drawLine(QPointF(r.left() + separatorInset_, r.bottom() - 0.25), QPointF(r.right(), r.bottom() - 0.25));
  }
}

qreal TableViewCell::actionsWidth() const {
  qreal w = 0;
  for (int i = 0; i < actions_.size(); ++i) w += actionButtonRect(i).width();
  return w;
}

// Buttons are laid out right to left from the cell's right edge, so the last action is rightmost.
// Each is its title width plus 15 per side, at least 74. With two 74- and 90-wide actions on a
// 320-wide cell, index 1 spans 230–320 and index 0 spans 156–230. An out-of-range index gives an
// empty rect.
QRectF TableViewCell::actionButtonRect(int index) const {
  const QFontMetricsF fm(pixelFont(15));
  qreal x = width();
  for (int i = static_cast<int>(actions_.size()) - 1; i >= index; --i) {
    const qreal w = std::max(kActionMinWidth, std::ceil(fm.horizontalAdvance(actions_[i].title())) + 2 * kActionPadding);
    x -= w;
    if (i == index) return QRectF(x, 0, w, height());
  }
  return {};
}

void TableViewCell::showActions(const QList<TableViewRowAction>& actions, bool animated) {
  actions_ = actions;
  if (actions_.isEmpty()) {
    setSwipe(0);
    return;
  }
  // Opens fully, by the total width of the buttons.
  setSwipe(-actionsWidth());
}

void TableViewCell::hideActions(bool animated) {
  setSwipe(0);
  actions_.clear();
}

void TableViewCell::setSwipe(qreal x) {
  // Clamped so dragging right from closed cannot move the body right; the strip shows only while
  // open with actions.
  swipe_ = std::min<qreal>(0, x);
  actionsView_->setVisible(swipe_ < 0 && !actions_.isEmpty());
  layoutSubviews();
  actionsView_->update();
}

TableView* TableViewCell::tableView() const {
  // Walks every ancestor, not just the parent; null when the cell is not inside a table.
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    if (auto* t = qobject_cast<TableView*>(w)) return t;
  }
  return nullptr;
}

void TableViewCell::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return View::mousePressEvent(e);
  pressed_ = true;
  moved_ = false;
  swiping_ = false;
  pressPos_ = e->position();
  swipeAtPress_ = swipe_;
  // A press on an open row is not highlighted; its release closes the row instead.
  if (swipe_ >= 0) setHighlighted(true, false);
  e->accept();
}

void TableViewCell::mouseMoveEvent(QMouseEvent* e) {
  if (!pressed_) return;
  const QPointF d = e->position() - pressPos_;
  // The first move past the threshold decides the gesture: any drag drops the highlight and blocks
  // a tap. Only a mostly horizontal drag with actions becomes a swipe; actions are fetched only if
  // none are held.
  if (!moved_ && std::hypot(d.x(), d.y()) > kDragThreshold) {
    moved_ = true;
    setHighlighted(false, false);
    if (std::abs(d.x()) > std::abs(d.y())) {
      if (actions_.isEmpty()) {
        if (TableView* table = tableView()) actions_ = table->rowActionsForCell(this);
        rebuildActionButtons();
      }
      swiping_ = !actions_.isEmpty();
    }
  }
  // Follows the pointer from the press offset: open at −148, a +50 drag gives −98.
  if (swiping_) setSwipe(swipeAtPress_ + d.x());
}

void TableViewCell::cancelTouch() {
  if (!pressed_) return;
  pressed_ = false;
  moved_ = false;
  if (swiping_) {
    swiping_ = false;
    // An unfinished swipe closes instead of staying part-open.
    hideActions(false);
  }
  setHighlighted(false, false);
}

void TableViewCell::mouseReleaseEvent(QMouseEvent* e) {
  if (!pressed_) return;
  pressed_ = false;
  TableView* table = tableView();
  if (swiping_) {
    swiping_ = false;
    // Snaps open past half the strip width: with 148 total, −80 opens to −148 and the table is
    // told, while −60 closes.
    if (-swipe_ > actionsWidth() / 2) {
      setSwipe(-actionsWidth());
      if (table) table->cellDidShowActions(this);
    } else {
      hideActions(true);
    }
    return;
  }
  setHighlighted(false, false);
  // A tap needs no drag and a release inside the cell.
  if (moved_ || !rect().contains(e->position().toPoint())) return;
  if (swipe_ < 0) {
    hideActions(true);
    return;
  }
  if (table) table->cellWasTapped(this);
}

void TableViewCell::rebuildActionButtons() {
  // Buttons are painted by the strip, not separate widgets; relayout resizes the strip to the new
  // actions.
  layoutSubviews();
  actionsView_->update();
}

}  // namespace ui
