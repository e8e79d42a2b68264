#pragma once
// A horizontal tab strip: one title button per item, all of equal width, the
// selected title in the accent colour and a 2-point underline under the
// selected item that slides (0.2 s) to a tapped item. Item buttons carry the
// tag index + 1; reported indices start at 0.
//
// A strip with no titles builds no items and no underline and never reports.
// Ownership: a view of its superview; the delegate is not owned and is held
// weakly. Main thread only.

#include <QColor>
#include <QList>
#include <QStringList>

#include "ui/views/View.h"
#include "ui/views/WeakDelegate.h"

namespace ui {
class Button;
}

class SegmentTapViewDelegate : public ui::WeakDelegate {
 public:
  // After every tap on an item (the selected one included), with its index.
  virtual void selectedIndex(int index) {}
};

class SegmentTapView : public ui::View {
  Q_OBJECT
 public:
  SegmentTapView(const QRectF& frame, const QStringList& dataArray, double titleFont, QWidget* parent = nullptr);

  void setDelegate(SegmentTapViewDelegate* delegate) { delegate_.reset(delegate); }
  SegmentTapViewDelegate* delegate() const { return delegate_.get(); }

  // Selects the item whose tag is `tag` (index + 1) and slides the underline to
  // it; tells the delegate nothing. A tag of no item leaves every item
  // unselected and the underline where it is.
  void selectIndex(int tag);

  void setTextNomalColor(const QColor& color);
  void setTextSelectedColor(const QColor& color);
  void setLineColor(const QColor& color);
  void setTitleFont(double pointSize);
  QColor textNomalColor() const { return textNomalColor_; }
  QColor textSelectedColor() const { return textSelectedColor_; }
  QColor lineColor() const { return lineColor_; }
  double titleFont() const { return titleFont_; }

  QStringList dataArray() const { return dataArray_; }
  const QList<ui::Button*>& buttonsArray() const { return buttonsArray_; }
  ui::View* lineImageView() const { return lineImageView_; }
  // Width of one item, in single precision as laid out (0 with no titles).
  float itemWidth() const { return itemWidth_; }
  // Index of the selected item, or -1.
  int selectedItemIndex() const;

  static constexpr double kLineHeight = 2;
  static constexpr double kSlideSeconds = 0.2;

 private:
  void addSubSegmentView();
  void tapAction(ui::Button* button);
  void moveLineUnder(ui::Button* button);

  ui::WeakDelegatePtr<SegmentTapViewDelegate> delegate_;
  QStringList dataArray_;
  QColor textNomalColor_;
  QColor textSelectedColor_;
  QColor lineColor_;
  double titleFont_ = 0;
  float itemWidth_ = 0;
  QList<ui::Button*> buttonsArray_;
  ui::View* lineImageView_ = nullptr;
};
