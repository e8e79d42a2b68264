#pragma once
// Shows a Layout. The layout is drawn into an image on the thread pool and
// shown on the main thread; a new layout (a reused cell) or a resize cancels
// the draw in progress, whose result is then dropped, so a stale picture never
// shows. The delegate's extra drawing runs in the same pass, from a function
// made on the main thread that holds only values (never the delegate).
// URL images of image items load through image::ImageLoader, decoded at the
// size their frames are drawn; each arrival draws the layout again. Taps on image items and links go to the delegate;
// a touched link is highlighted while the finger is down.
//
// Ownership: a view of its superview; the layout is shared read-only; the
// delegate is held weakly. Main thread only (except the drawing inside).

#include <QHash>
#include <QImage>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>

#include "textlayout/Layout.h"
#include "ui/views/View.h"
#include "ui/views/WeakDelegate.h"

namespace textlayout {

class DisplayView;

// Whether the drawing pass it is given to was cancelled (any thread).
using CancelCheck = std::function<bool()>;
// Drawing after the layout's, on the thread pool, into the same image.
using ExtraDrawing = std::function<void(QPainter& painter, const QSizeF& size, const CancelCheck& isCancelled)>;

class DisplayViewDelegate : public ui::WeakDelegate {
 public:
  // A tap on an image item; `point` is in the display view's coordinates.
  virtual void didClickedImageItem(DisplayView* view, const ImageItem& item, const QPointF& point) {}
  virtual void didClickedLink(DisplayView* view, const QVariant& data) {}
  // Called on the main thread for each drawing pass: what to draw after the
  // layout. It must capture values only.
  virtual ExtraDrawing extraDrawing(DisplayView* view, const std::shared_ptr<const Layout>& layout, const QSizeF& size) {
    return {};
  }
};

class DisplayView : public ui::View {
  Q_OBJECT
 public:
  explicit DisplayView(QWidget* parent = nullptr);
  ~DisplayView() override;

  void setDelegate(DisplayViewDelegate* delegate) { delegate_.reset(delegate); }
  DisplayViewDelegate* delegate() const { return delegate_.get(); }

  // Draws `layout` (null: nothing). The same layout again changes nothing.
  void setLayout(std::shared_ptr<const Layout> layout);
  std::shared_ptr<const Layout> layout() const { return layout_; }

  // Pixels per point of the drawn image (2 by default); pictures are decoded
  // at their frames' size at this scale.
  void setDrawingScale(qreal scale);
  qreal drawingScale() const { return scale_; }
  // The pictures of the layout that arrived so far, by URL (as decoded).
  const QHash<QUrl, QImage>& loadedImages() const { return loaded_; }

  // The image shown now (null until a draw of the current layout finished).
  QImage contents() const { return contents_; }
  // Whether the picture shown is the current layout's, fully drawn.
  bool isDrawn() const { return !pending_ && contents_.isNull() == !layout_; }
  // Number of finished draws that were dropped as stale (diagnostics, tests).
  int droppedDraws() const { return dropped_; }
  // The link highlighted now (while touched).
  Layout::LinkRef highlightedLink() const { return highlighted_; }

  // Draws the layout now, synchronously on the calling thread (benchmarks of
  // the drawing itself; screens never need it).
  static QImage render(const Layout& layout, const QSizeF& size, qreal scale, const QHash<QUrl, QImage>& loaded,
                       const ExtraDrawing& extra = {}, const CancelCheck& isCancelled = {});

 Q_SIGNALS:
  // After a draw of the current layout is shown.
  void drawn();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void redraw();
  void startDraw();
  void loadImages();

  ui::WeakDelegatePtr<DisplayViewDelegate> delegate_;
  std::shared_ptr<const Layout> layout_;
  QHash<QUrl, QImage> loaded_;
  QImage contents_;
  qreal scale_ = 2.0;
  // Bumped by every new draw; a draw whose number is not the current one is
  // cancelled.
  std::shared_ptr<std::atomic<quint64>> generation_;
  bool pending_ = false;
  bool drawQueued_ = false;
  int dropped_ = 0;
  Layout::LinkRef highlighted_;
  QPointF pressPoint_;
  bool pressed_ = false;
  QList<QObject*> loadOwners_;
};

}  // namespace textlayout
