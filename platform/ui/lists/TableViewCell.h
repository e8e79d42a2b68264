#pragma once
// One row of a TableView: a content view for custom subviews, or the built-in
// styles (image, text label, detail text label), an accessory, a selection
// look and a separator line. The table owns the cells it shows; a cell with a
// reuse identifier goes back to the table's pool when it scrolls away, and
// prepareForReuse() clears what a row put into it. Main thread only.

#include <QList>
#include <QPointer>

#include "ui/views/ImageView.h"
#include "ui/views/Label.h"
#include "ui/lists/TableViewRowAction.h"
#include "ui/views/View.h"

namespace base {
class Timer;
}

namespace ui {

class TableView;

class TableViewCell : public View {
  Q_OBJECT
 public:
  enum class Style { Default, Value1, Subtitle };
  enum class AccessoryType { None, DisclosureIndicator, Checkmark };
  enum class SelectionStyle { None, Gray };

  explicit TableViewCell(Style style = Style::Default, const QString& reuseIdentifier = {}, QWidget* parent = nullptr);
  ~TableViewCell() override;

  Style style() const { return style_; }
  QString reuseIdentifier() const { return reuseIdentifier_; }

  // Custom subviews go here; it is narrowed when an accessory shows.
  View* contentView() const { return contentView_; }
  // Built-in subviews, made on first use.
  ImageView* imageView();
  Label* textLabel();
  Label* detailTextLabel();

  void setAccessoryType(AccessoryType type);
  AccessoryType accessoryType() const { return accessory_; }
  // A custom accessory (owned by the cell) instead of the type's mark.
  void setAccessoryView(QWidget* view);
  QWidget* accessoryView() const { return accessoryView_.data(); }

  void setSelectionStyle(SelectionStyle style) { selectionStyle_ = style; }
  SelectionStyle selectionStyle() const { return selectionStyle_; }
  bool isSelected() const { return selected_; }
  bool isHighlighted() const { return highlighted_; }
  // Animated: the grey fades out over 0.25 s on the current clock.
  virtual void setSelected(bool selected, bool animated);
  virtual void setHighlighted(bool highlighted, bool animated);
  // The list took the touch for a scroll: the press ends without a tap, the
  // row loses its highlight and a swipe in progress closes. The cell may see
  // neither a move nor the release of that touch (a drag can take them all).
  void cancelTouch();

  // Clears the built-in labels and image, the selection and any revealed row
  // actions, and sets the accessory back to the one the cell was made with
  // (see keepAccessoryOnReuse; None otherwise). Subclasses clear their own
  // content and call it.
  virtual void prepareForReuse();
  // The accessory the cell has now is part of its prototype's look, which
  // reuse keeps; the table calls it on each cell its registered factory makes.
  void keepAccessoryOnReuse() { madeWithAccessory_ = accessory_; }

  // Height for the width (self-sizing rows): the built-in labels' heights
  // with margins, at least 44. Custom cells override it.
  QSizeF sizeThatFits(const QSizeF& size) const override;

  // Separator line at the bottom, set by the table.
  void setSeparator(bool visible, qreal leftInset, const QColor& color);
  bool hasSeparator() const { return separatorVisible_; }

  // Swipe actions: shown (the row slid left to reveal them) or hidden.
  void showActions(const QList<TableViewRowAction>& actions, bool animated);
  void hideActions(bool animated);
  bool actionsShown() const { return !actions_.isEmpty() && swipe_ < 0; }
  QList<TableViewRowAction> shownActions() const { return actions_; }
  // The frame of the action button at `index` in cell coordinates (for taps).
  QRectF actionButtonRect(int index) const;

  TableView* tableView() const;

  // Paints the row's body (background, selection, accessory, separator).
  void paintBody(QPainter& p, const QRectF& r);

 protected:
  // The body paints the background; the cell itself paints nothing.
  void paintEvent(QPaintEvent*) override {}
  void layoutSubviews() override;
  // Lays out the built-in style subviews inside the content view.
  virtual void layoutStyleViews();
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  qreal accessoryWidth() const;
  qreal actionsWidth() const;
  void setSwipe(qreal x);
  void rebuildActionButtons();

  Style style_;
  QString reuseIdentifier_;
  View* actionsView_ = nullptr;
  View* body_ = nullptr;
  View* contentView_ = nullptr;
  ImageView* imageView_ = nullptr;
  Label* textLabel_ = nullptr;
  Label* detailTextLabel_ = nullptr;
  AccessoryType accessory_ = AccessoryType::None;
  AccessoryType madeWithAccessory_ = AccessoryType::None;
  QPointer<QWidget> accessoryView_;  // the caller may delete it
  SelectionStyle selectionStyle_ = SelectionStyle::Gray;
  bool selected_ = false;
  bool highlighted_ = false;
  qreal highlightAlpha_ = 0;
  base::Timer* fade_ = nullptr;
  bool separatorVisible_ = false;
  qreal separatorInset_ = 15;
  QColor separatorColor_;
  QList<TableViewRowAction> actions_;
  qreal swipe_ = 0;
  // Mouse tracking for taps and swipes.
  QPointF pressPos_;
  bool pressed_ = false;
  bool moved_ = false;
  bool swiping_ = false;
  qreal swipeAtPress_ = 0;
};

}  // namespace ui
