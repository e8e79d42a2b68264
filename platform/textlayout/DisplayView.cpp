/*
 * Draws a shared Layout into an image on the thread pool and shows it, tying each draw to the
 * state it started from with a shared atomic generation counter. setLayout, setDrawingScale,
 * resizeEvent and picture arrivals call redraw, which bumps the counter and queues at most one
 * startDraw per event-loop turn. startDraw bumps it again, sends value copies of the drawing
 * inputs to the pool, and keeps the image only if the counter still matches. loadImages asks the
 * image loader once per URL, and mouse events turn a short tap into a delegate call.
 */
#include "textlayout/DisplayView.h"

#include <QMouseEvent>
#include <QPainter>

#include "base/Dispatch.h"
#include "image/ImageLoader.h"

namespace textlayout {
namespace {

// Largest Manhattan distance, in view coordinates, between press and release that still counts as
// a tap.
constexpr qreal kTapSlop = 8;

}  // namespace

DisplayView::DisplayView(QWidget* parent)
    : View(parent), generation_(std::make_shared<std::atomic<quint64>>(0)) {}

DisplayView::~DisplayView() {
  // Any draw still running sees itself cancelled.
  ++*generation_;
}

void DisplayView::setLayout(std::shared_ptr<const Layout> layout) {
  if (layout == layout_) return;
  layout_ = std::move(layout);
  // A LinkRef holds item and link indices into the old layout, and paintEvent and
  // mouseReleaseEvent index layout_ with it, so it cannot outlive the layout.
  highlighted_ = {};
  pressed_ = false;
  // Until the new draw finishes nothing is shown, and isDrawn stays false for a non-null layout.
  contents_ = QImage();
  // Cleared before loadImages, which skips URLs already in loaded_.
  loaded_.clear();
  loadImages();
  redraw();
  update();
}

void DisplayView::loadImages() {
  for (QObject* owner : loadOwners_) delete owner;  // cancels their loads
  loadOwners_.clear();
  if (!layout_) return;
  // Each picture is decoded at the size it is drawn: its largest frame at the
  // drawing scale.
  QList<QUrl> urls;
  QHash<QUrl, QSizeF> frames;
  for (const auto& item : layout_->imageItems()) {
    const QUrl url = item->contents;
    // Skips URLs that are invalid or empty, and pictures already loaded.
    if (!url.isValid() || url.isEmpty() || loaded_.contains(url)) continue;
    // Each URL is requested once, at the largest width and height among its frames: frames of
    // 100×40 and 60×80 give 100×80, so 200×160 pixels at scale 2.
    if (!frames.contains(url)) urls.append(url);
    frames[url] = frames.value(url).expandedTo(item->frame.size());
  }
  for (const QUrl& url : urls) {
    auto* owner = new QObject(this);
    loadOwners_.append(owner);
    // Pins the layout the load was asked for, so an arrival after setLayout replaced it is
    // ignored.
    const std::shared_ptr<const Layout> forLayout = layout_;
    const QSize pixels = (frames.value(url) * scale_).toSize();
    image::ImageLoader::shared().load(owner, url, pixels, [this, url, forLayout](const ui::Image& image) {
      if (forLayout != layout_ || image.isNull()) return;
      loaded_.insert(url, image.pixels());
      redraw();
    });
  }
}

void DisplayView::setDrawingScale(qreal scale) {
  if (scale == scale_) return;
  scale_ = scale;
  // The pictures are wanted at the new scale's size.
  loaded_.clear();
  loadImages();
  redraw();
}

// Returns a null image for an empty size. Otherwise the image has size times scale pixels with
// that device pixel ratio, so the layout draws in points: 100×50 points at scale 2 make a 200×100
// pixel image.
QImage DisplayView::render(const Layout& layout, const QSizeF& size, qreal scale, const QHash<QUrl, QImage>& loaded,
                           const ExtraDrawing& extra, const CancelCheck& isCancelled) {
  if (size.isEmpty()) return {};
  QImage image((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // Cancellation is checked once, before the layout draws; after that only the extra drawing can
  // check it.
  if (isCancelled && isCancelled()) return {};
  layout.draw(painter, loaded);
  // Without a check of its own, the extra drawing gets one that always says not cancelled.
  if (extra) extra(painter, size, isCancelled ? isCancelled : CancelCheck([] { return false; }));
  painter.end();
  return image;
}

void DisplayView::redraw() {
  // Whatever is being drawn now is stale from here on; the new drawing starts
  // once per event-loop turn, however many changes came in it (a reused
  // cell gets its layout and then its size).
  ++*generation_;
  // Without a layout or with an empty size nothing is queued, and pending_ is false.
  pending_ = layout_ && !size().isEmpty();
  if (!pending_ || drawQueued_) return;
  drawQueued_ = true;
  QMetaObject::invokeMethod(this, [this] { startDraw(); }, Qt::QueuedConnection);
}

void DisplayView::startDraw() {
  drawQueued_ = false;
  // This bump also makes stale every draw started before this one.
  const quint64 generation = ++*generation_;
  if (!layout_ || size().isEmpty()) {
    pending_ = false;
    return;
  }
  pending_ = true;
  const QSizeF size = QSizeF(this->size());
  ExtraDrawing extra;
  if (DisplayViewDelegate* d = delegate_.get()) extra = d->extraDrawing(this, layout_, size);
  // The cancel check holds its own reference to the counter, so it can still be read after the
  // view is gone, when the destructor's bump reads as cancelled.
  const std::shared_ptr<std::atomic<quint64>> counter = generation_;
  const CancelCheck cancelled = [counter, generation] { return counter->load() != generation; };
  base::runInBackground(
      this,
      [layout = layout_, size, scale = scale_, loaded = loaded_, extra, cancelled] {
        if (cancelled()) return QImage();
        return render(*layout, size, scale, loaded, extra, cancelled);
      },
      [this, generation](QImage image) {
        // A draw overtaken by any later bump is counted and thrown away.
        if (generation != generation_->load()) {
          ++dropped_;
          return;
        }
        pending_ = false;
        contents_ = std::move(image);
        update();
        Q_EMIT drawn();
      });
}

void DisplayView::paintEvent(QPaintEvent* event) {
  View::paintEvent(event);
  if (contents_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(QPointF(0, 0), contents_);
  // The highlight is painted over the drawn image on each paint, so pressing a link needs no new
  // draw.
  if (highlighted_.item >= 0 && layout_) {
    const TextItem& item = *layout_->textItems()[highlighted_.item];
    const Link& link = item.links()[highlighted_.link];
    for (const QRectF& r : item.rectsForRange(link.start, link.length)) painter.fillRect(r, link.highlight);
  }
}

void DisplayView::resizeEvent(QResizeEvent* event) {
  View::resizeEvent(event);
  // The picture drawn at the old size is hidden until the redraw at the new size finishes.
  contents_ = QImage();
  redraw();
}

void DisplayView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !layout_) return View::mousePressEvent(event);
  pressed_ = true;
  pressPoint_ = event->position();
  // The returned item index is below 0 when no link is under the press.
  highlighted_ = layout_->linkAt(pressPoint_);
  if (highlighted_.item >= 0) update();
  event->accept();
}

void DisplayView::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_) return View::mouseMoveEvent(event);
  // Moving 5 right and 4 down gives 9, over the slop of 8, so the highlight is dropped.
  if ((event->position() - pressPoint_).manhattanLength() > kTapSlop && highlighted_.item >= 0) {
    highlighted_ = {};
    update();
  }
}

void DisplayView::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressed_) return View::mouseReleaseEvent(event);
  pressed_ = false;
  // Kept before clearing, since the click below uses the link that was highlighted.
  const Layout::LinkRef link = highlighted_;
  highlighted_ = {};
  update();
  const QPointF point = event->position();
  if ((point - pressPoint_).manhattanLength() > kTapSlop || !layout_) return;
  const std::shared_ptr<const Layout> layout = layout_;  // a delegate may replace it
  // A link under the tap wins over an image item at the same point.
  if (link.item >= 0) {
    if (DisplayViewDelegate* d = delegate_.get())
      d->didClickedLink(this, layout->textItems()[link.item]->links()[link.link].data);
    return;
  }
  if (const ImageItem* item = layout->imageItemAt(point))
    if (DisplayViewDelegate* d = delegate_.get()) d->didClickedImageItem(this, *item, point);
}

}  // namespace textlayout
