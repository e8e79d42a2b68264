#pragma once
// The stretchable header of a list: a view holding a content view, one of
// whose views (the stretch view, usually a picture) grows when the list is
// pulled down past its top and shrinks when it is scrolled up.
//
// Once the header lies in a scroll view (as a table's header view) it
// observes that scroll view's content offset; the observation ends when the
// header moves elsewhere or either of them goes away. At that moment it
// records the scroll view's vertical offset (initOffsetY) and the stretch
// view's frame (initStretchViewFrame). On every offset change, with d the new
// vertical offset minus initOffsetY, the stretch view's y becomes the recorded
// y + d and its height the recorded height − d, never below 0: pulled down,
// the picture keeps its top edge where it was on screen and gets taller.
//
// While the list is pulled down, the part of the picture above the list's
// content is drawn by a mirror view that the header keeps in the scroll view,
// under the content.
//
// Ownership: the content view belongs to the header; the stretch view is one
// of its views (or the content view itself). Main thread only.

#include <QPointer>
#include <QRectF>

#include "ui/views/View.h"

namespace ui {
class ScrollView;
}

class TransparentView : public ui::View {
  Q_OBJECT
 public:
  explicit TransparentView(QWidget* parent = nullptr);
  ~TransparentView() override;

  // A new header with `frame`, `contentView` added into it and `stretchView`
  // set to fill its frame by scaling its picture with the aspect ratio kept,
  // clipped to its bounds.
  static TransparentView* dropHeaderViewWithFrame(const QRectF& frame, ui::View* contentView, ui::View* stretchView);

  // Setting the content view also adds it as a subview.
  void setContentView(ui::View* contentView);
  ui::View* contentView() const { return contentView_; }
  void setStretchView(ui::View* stretchView) { stretchView_ = stretchView; }
  ui::View* stretchView() const { return stretchView_; }

  double initOffsetY = 0;
  QRectF initStretchViewFrame;

  // The scroll view observed now (null when none).
  ui::ScrollView* observedScrollView() const { return observed_; }

 protected:
  void didMoveToSuperview() override;

 private:
  void observe(ui::ScrollView* scrollView);
  void contentOffsetChanged(const QPointF& offset);
  void updateMirror();

  QPointer<ui::View> contentView_;
  QPointer<ui::View> stretchView_;
  QPointer<ui::ScrollView> observed_;
  QPointer<QWidget> mirror_;
};
