#pragma once
// The full-screen image browser: the photos of a card on black over the whole
// window, opened at one of them and paged left and right (swipe, arrow keys).
// Each page shows its thumbnail at once (or the placeholder) and swaps in the
// large image when it arrives. Zoom with the wheel or a double click (back
// with another), drag to pan a zoomed photo. A page indicator shows "n/N". A
// single tap or Escape closes it; opening and closing grow from and shrink to
// the photo's place in its source view when one is given.
//
// Ownership: lives in the window it covers and deletes itself after closing.
// Main thread only.

#include <QList>
#include <QPointer>
#include <QUrl>

#include <functional>

#include "base/Clock.h"
#include "ui/views/Image.h"
#include "ui/views/View.h"

namespace ui {
class ImageView;
class Label;
class ViewController;
}  // namespace ui

namespace widgets {

struct ImageBrowserItem {
  ui::Image placeholder;
  QUrl thumbnailUrl;
  QUrl largeUrl;
  QPointer<QWidget> sourceView;  // the view that shows the photo
  QRectF sourceRect;             // where, in that view's coordinates
  int index = 0;
};

class ImageBrowser : public ui::View {
  Q_OBJECT
 public:
  ImageBrowser(ui::ViewController* parent, const QList<ImageBrowserItem>& items, int currentIndex);
  ~ImageBrowser() override;

  // Covers the window of the parent screen (or the key window).
  void show();
  void close();

  const QList<ImageBrowserItem>& items() const { return items_; }
  int currentIndex() const { return current_; }
  void showPage(int index);
  // The image the current page shows now (large, thumbnail or placeholder).
  ui::Image currentImage() const;
  bool showsLargeImage(int index) const { return !large_.value(index).isNull(); }
  qreal zoomScale() const { return zoom_; }
  void setZoomScale(qreal scale);
  QPointF panOffset() const { return pan_; }
  ui::Label* pageLabel() const { return pageLabel_; }
  bool isClosing() const { return closing_; }

  static constexpr qreal kMaxZoom = 4;
  static constexpr qreal kDoubleTapZoom = 2.5;
  // A single tap closes after this long without a second tap.
  static constexpr double kTapDelay = 0.25;

  // Currently shown browsers (tests).
  static QList<ImageBrowser*> visibleBrowsers();

 Q_SIGNALS:
  void closed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void loadPage(int index);
  QRectF fitRect(const ui::Image& image) const;
  QRectF shownRect() const;
  QRectF sourceRectInWindow(int index) const;
  void clampPan();
  void updatePageLabel();

  QPointer<ui::ViewController> parent_;
  QList<ImageBrowserItem> items_;
  int current_ = 0;
  QHash<int, ui::Image> thumbs_;
  QHash<int, ui::Image> large_;
  QList<QObject*> owners_;
  qreal zoom_ = 1;
  QPointF pan_;
  ui::Label* pageLabel_ = nullptr;
  ui::ImageView* transition_ = nullptr;
  QPointF pressPoint_;
  QPointF pressPan_;
  bool pressed_ = false;
  bool moved_ = false;
  qreal swipe_ = 0;
  base::TaskId pendingTap_ = 0;
  bool closing_ = false;
};

}  // namespace widgets
