#pragma once
// The view of one annotation on the map: a pin image placed so that its anchor
// point lies on the annotation's coordinate, with an optional callout (title,
// subtitle, right accessory) that opens when the annotation is selected.
// Views are reused by identifier through MapView::dequeueReusableAnnotationView.
//
// The map keeps its annotation views as hidden children: it places them (their
// frame is where the pin stands) and paints every pin itself in one pass
// through draw(), and finds the pin under a touch by its frame.
//
// PinAnnotationView draws a coloured map pin; UserLocationView the map's own
// blue position dot. Main thread only.

#include <QFont>
#include <QPointer>
#include <QString>

#include "map/Annotation.h"
#include "ui/views/Image.h"
#include "ui/views/View.h"

class QPainter;

namespace map {

class AnnotationView : public ui::View {
  Q_OBJECT
 public:
  AnnotationView(AnnotationPtr annotation, const QString& reuseIdentifier, QWidget* parent = nullptr);

  AnnotationPtr annotation() const { return annotation_; }
  void setAnnotation(AnnotationPtr annotation) { annotation_ = std::move(annotation); }
  QString reuseIdentifier() const { return reuseIdentifier_; }

  // The picture drawn; the view takes its size.
  void setImage(const ui::Image& image);
  const ui::Image& image() const { return image_; }

  void setCanShowCallout(bool can) { canShowCallout_ = can; }
  bool canShowCallout() const { return canShowCallout_; }
  void setAnimatesDrop(bool animates) { animatesDrop_ = animates; }
  bool animatesDrop() const { return animatesDrop_; }
  void setDraggable(bool draggable) { draggable_ = draggable; }
  bool isDraggable() const { return draggable_; }
  // Shown at the right of the callout; the view takes ownership.
  void setRightCalloutAccessoryView(QWidget* view);
  QWidget* rightCalloutAccessoryView() const { return rightAccessory_; }

  // Offset of the view's centre from the coordinate's point.
  void setCenterOffset(const QPointF& offset) { centerOffset_ = offset; }
  QPointF centerOffset() const { return centerOffset_; }

  bool isSelected() const { return selected_; }
  void setSelected(bool selected) { selected_ = selected; }

  // Paints the view into `frame` (in the painter's coordinates), from a copy
  // of the picture scaled once to the device's pixels.
  void draw(QPainter& painter, const QRectF& frame) const;
  // The picture at exactly `deviceSize` pixels (device pixel ratio 1): made
  // once, smoothly, and shared by every view showing the same picture at that
  // size. Null without a picture. The map copies it unscaled onto whole
  // device pixels for each pin.
  QImage picture(const QSize& deviceSize) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  AnnotationPtr annotation_;
  QString reuseIdentifier_;
  ui::Image image_;
  bool canShowCallout_ = false;
  bool animatesDrop_ = false;
  bool draggable_ = false;
  bool selected_ = false;
  QPointF centerOffset_;
  QPointer<QWidget> rightAccessory_;
};

class PinAnnotationView : public AnnotationView {
  Q_OBJECT
 public:
  enum class PinColor { Red, Green, Purple };
  PinAnnotationView(AnnotationPtr annotation, const QString& reuseIdentifier, QWidget* parent = nullptr);
  void setPinColor(PinColor color);
  PinColor pinColor() const { return color_; }

 private:
  PinColor color_ = PinColor::Red;
};

class UserLocationView : public AnnotationView {
  Q_OBJECT
 public:
  UserLocationView(AnnotationPtr annotation, QWidget* parent = nullptr);
};

// The bubble above a selected pin.
class CalloutView : public ui::View {
  Q_OBJECT
 public:
  explicit CalloutView(QWidget* parent = nullptr);
  // Sizes the bubble to the title and subtitle, up to maxWidth points wide
  // (0: no limit); only what does not fit is elided.
  void setContent(const QString& title, const QString& subtitle, QWidget* accessory, qreal maxWidth = 0);
  QString title() const { return title_; }
  QString subtitle() const { return subtitle_; }
  // The width the title and subtitle are written in.
  qreal textWidth() const { return textWidth_; }
  static QFont titleFont();
  static QFont subtitleFont();
  static constexpr qreal kPadding = 12;
  // The point of the bubble's arrow, in the view's coordinates: in the middle
  // unless the bubble was moved aside to stay on the screen.
  QPointF arrowTip() const { return {arrowX_ >= 0 ? arrowX_ : width() / 2.0, double(height())}; }
  // Where along the bottom the arrow points (< 0: the middle).
  void setArrowX(qreal x);

  static constexpr qreal kArrowHeight = 9;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString title_;
  QString subtitle_;
  QPointer<QWidget> accessory_;
  qreal textWidth_ = 0;
  qreal arrowX_ = -1;
};

}  // namespace map
