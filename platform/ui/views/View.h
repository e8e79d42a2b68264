#pragma once
// The base of every view: a QWidget with the properties screens work with —
// frame in points, background colour, alpha, corner radius, border, clipping,
// shadow, tag and user interaction — and a layout pass.
//
// Ownership: a view belongs to its superview (its QWidget parent). A view
// taken out with removeFromSuperview() belongs to the caller.

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QPainterPath>
#include <QWidget>

#include <functional>

namespace ui {

// The whole pixels a frame in points covers: each edge rounded on its own
// (halves up), so frames that meet in points meet in pixels, without a gap
// or a pixel of overlap hiding the line at the edge of the one below. A
// frame thinner than a pixel (a hairline) still covers one.
QRect pixelRect(const QRectF& frame);

// The opacity `widget` is drawn at: the product of its own alpha and its
// superviews' alphas, up to its window (views only; other widgets count as 1).
qreal opacityInWindow(const QWidget* widget);

class View : public QWidget {
  Q_OBJECT
 public:
  explicit View(QWidget* parent = nullptr);
  View(const QRectF& frame, QWidget* parent);
  ~View() override;

  // Geometry, in points, relative to the superview.
  void setFrame(const QRectF& frame);
  QRectF frame() const { return QRectF(geometry()); }
  QRectF bounds() const { return QRectF(QPointF(0, 0), QSizeF(size())); }
  QPointF center() const { return frame().center(); }
  void setCenter(const QPointF& center);

  void setBackgroundColor(const QColor& color);
  QColor backgroundColor() const { return background_; }

  // 0 (invisible) to 1; applies to the subviews too. Painters opened on a
  // view start at its opacityInWindow(), so a translucent subtree is drawn
  // directly, each view with the product of the alphas above it.
  void setAlpha(qreal alpha);
  qreal alpha() const { return alpha_; }
  // How many times the frame or the alpha was set, to a new value or not: an
  // animation begun on a view that another one is moving takes the view over
  // even when it sets what is shown at that moment.
  quint64 frameOrAlphaSets() const { return frameOrAlphaSets_; }

  void setHidden(bool hidden) { setVisible(!hidden); }
  // Records whether the owner hid the view (addSubview keeps such views hidden).
  void setVisible(bool visible) override;
  bool isHidden() const { return QWidget::isHidden(); }

  void setClipsToBounds(bool clips);
  bool clipsToBounds() const { return clips_; }
  void setCornerRadius(qreal radius);
  qreal cornerRadius() const { return cornerRadius_; }
  void setBorder(qreal width, const QColor& color);
  qreal borderWidth() const { return borderWidth_; }
  QColor borderColor() const { return borderColor_; }
  void setShadow(const QColor& color, const QPointF& offset, qreal opacity, qreal radius);

  void setTag(int tag) { tag_ = tag; }
  int tag() const { return tag_; }
  // The first view in this subtree (this one included) with the tag.
  View* viewWithTag(int tag);

  // When false, touches go through this view (and its subviews) to what lies below.
  void setUserInteractionEnabled(bool enabled);
  bool isUserInteractionEnabled() const { return interaction_; }

  // Adds `view` on top of the other subviews; adding it again brings it to front.
  void addSubview(QWidget* view);
  void insertSubviewBelow(QWidget* view, QWidget* sibling);
  void bringSubviewToFront(QWidget* view);
  // Detaches from the superview; the caller owns the view afterwards.
  void removeFromSuperview();
  View* superview() const;

  // Layout: layoutSubviews() runs once per event-loop turn after setNeedsLayout(),
  // after a size change, and at layoutIfNeeded().
  void setNeedsLayout();
  void layoutIfNeeded();

  // Called after the view was added to or taken from a superview.
  std::function<void()> onMovedToSuperview;

  // Size that fits its content inside `size` (default: the current size).
  virtual QSizeF sizeThatFits(const QSizeF& size) const;

 protected:
  virtual void layoutSubviews() {}
  virtual void didMoveToSuperview() {}
  // The rounded outline to clip a subclass's own drawing to (empty when the
  // view does not clip or has square corners).
  QPainterPath roundedClipPath() const;
  // Paints the background, corner radius and border; subclasses draw on top.
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  void initPainter(QPainter* painter) const override;

 private:
  void updateEffects();
  void updateMask();

  QColor background_ = Qt::transparent;
  qreal alpha_ = 1.0;
  quint64 frameOrAlphaSets_ = 0;
  bool clips_ = false;
  qreal cornerRadius_ = 0;
  qreal borderWidth_ = 0;
  QColor borderColor_ = Qt::black;
  QColor shadowColor_;
  QPointF shadowOffset_;
  qreal shadowOpacity_ = 0;
  qreal shadowRadius_ = 0;
  int tag_ = 0;
  bool interaction_ = true;
  bool layoutPending_ = false;
  bool hiddenByOwner_ = false;
};

// Colour from 0-255 components, as the screens write them.
inline QColor rgb(int r, int g, int b, qreal alpha = 1.0) {
  QColor c(r, g, b);
  c.setAlphaF(alpha);
  return c;
}

}  // namespace ui
