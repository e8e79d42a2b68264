/*
 * Shows a full-window viewer of a list of images, paged one at a time and painted directly rather
 * than through image views. show reparents it into a window, starts thumbnail and large loads for
 * every item and, when the current item has a source rect, animates a copy of the image from that
 * rect to its fitted rect; close runs the reverse before deleting the browser. The painted rect
 * combines the fitted size, the zoom, a clamped pan and a transient swipe offset. Drags pan or
 * swipe, a single click closes after a delay unless a double click zooms, and wheel and keys zoom,
 * page or close.
 */
#include "widgets/ImageBrowser.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

#include "base/Dispatch.h"
#include "image/ImageLoader.h"
#include "ui/navigation/ViewController.h"
#include "ui/navigation/Window.h"
#include "ui/views/Animation.h"
#include "ui/views/Font.h"
#include "ui/views/Style.h"
#include "ui/views/ImageView.h"
#include "ui/views/Label.h"

namespace widgets {
namespace {

constexpr double kAnimation = 0.3;
constexpr qreal kSwipeDistance = 60;
constexpr qreal kTapSlop = 8;

// A function-local static, built on first use; show adds a browser, and close and the destructor
// remove it.
QList<ImageBrowser*>& shown() {
  static QList<ImageBrowser*> list;
  return list;
}

}  // namespace

ImageBrowser::ImageBrowser(ui::ViewController* parent, const QList<ImageBrowserItem>& items, int currentIndex)
    : View(nullptr), parent_(parent), items_(items) {
  // The start index is clamped into the list: 7 with 3 items gives 2; an empty list keeps 0.
  current_ = items_.isEmpty() ? 0 : std::clamp(currentIndex, 0, int(items_.size()) - 1);
  setBackgroundColor(Qt::black);
  setFocusPolicy(Qt::StrongFocus);
  pageLabel_ = new ui::Label(this);
  pageLabel_->setFont(ui::Font::mediumSystem(ui::type::kBody));
  pageLabel_->setTextColor(Qt::white);
  pageLabel_->setTextAlignment(Qt::AlignCenter);
  pageLabel_->setUserInteractionEnabled(false);
  addSubview(pageLabel_);
  transition_ = new ui::ImageView(this);
  transition_->setContentMode(ui::ImageView::ContentMode::ScaleAspectFill);
  transition_->setClipsToBounds(true);
  transition_->setUserInteractionEnabled(false);
  // transition_ shows only during the open and close animations, and paintEvent draws nothing else
  // while it does.
  transition_->setHidden(true);
  addSubview(transition_);
  updatePageLabel();
}

ImageBrowser::~ImageBrowser() { shown().removeAll(this); }

QList<ImageBrowser*> ImageBrowser::visibleBrowsers() { return shown(); }

void ImageBrowser::show() {
  QWidget* win = nullptr;
  // The window of the parent controller's view if that view is loaded, else the key window; with
  // neither the browser deletes itself.
  if (parent_ && parent_->isViewLoaded()) win = parent_->view()->window();
  if (!win) win = ui::Window::keyWindow();
  if (!win) {
    deleteLater();
    return;
  }
  setParent(win);
  setFrame(QRectF(QPointF(0, 0), QSizeF(win->size())));
  pageLabel_->setFrame(QRectF(0, height() - 54, width(), 24));
  QWidget::show();
  raise();
  setFocus();
  shown().append(this);
  // Every item is requested up front, so paging finds its pictures loaded or loading.
  for (int i = 0; i < items_.size(); ++i) loadPage(i);

  const QRectF from = sourceRectInWindow(current_);
  const ui::Image image = currentImage();
  // Without a source rect or a picture the browser appears at once on black, without animation.
  if (!from.isEmpty() && !image.isNull()) {
    transition_->setImage(image);
    transition_->setFrame(from);
    transition_->setHidden(false);
    // Transparent during the animation, so the screen behind stays visible around the moving
    // image.
    setBackgroundColor(QColor(0, 0, 0, 0));
    ui::animate(kAnimation, [this, image] {
      transition_->setFrame(fitRect(image));
    }, [this](bool) {
      transition_->setHidden(true);
      // Back to black and repainted, since paintEvent skipped drawing while transition_ showed.
      setBackgroundColor(Qt::black);
      update();
    }, this);
  }
}

void ImageBrowser::close() {
  // A second close, from a key, a tap or the delayed tap, does nothing while the first runs.
  if (closing_) return;
  closing_ = true;
  // A pending single-tap close is cancelled so it cannot fire after this one.
  if (pendingTap_) base::Clock::current().cancel(pendingTap_);
  pendingTap_ = 0;
  const QRectF to = sourceRectInWindow(current_);
  const ui::Image image = currentImage();
  auto finish = [this](bool) {
    shown().removeAll(this);
    hide();
    Q_EMIT closed();
    deleteLater();
  };
  // No animation back without a target or picture, or when zoomed, since the drawn rect then
  // differs from fitRect.
  if (to.isEmpty() || image.isNull() || zoom_ != 1) {
    finish(true);
    return;
  }
  transition_->setImage(image);
  transition_->setFrame(fitRect(image));
  transition_->setHidden(false);
  setBackgroundColor(QColor(0, 0, 0, 0));
  // finish is also the completion, so both paths unregister, emit closed and delete the browser.
  ui::animate(kAnimation, [this, to] { transition_->setFrame(to); }, finish, this);
}

QRectF ImageBrowser::sourceRectInWindow(int index) const {
  if (index < 0 || index >= items_.size()) return {};
  const ImageBrowserItem& item = items_[index];
  // Without a source view or a sourceRect there is no rect, which turns off both animations.
  if (!item.sourceView || !parentWidget() || item.sourceRect.isEmpty()) return {};
  // sourceRect is in the source view's coordinates; adding that view's origin mapped into the
  // window gives browser coordinates, since the browser fills the window from 0,0.
  const QPoint origin = item.sourceView->mapTo(parentWidget(), QPoint(0, 0));
  return item.sourceRect.translated(origin);
}

void ImageBrowser::loadPage(int index) {
  const ImageBrowserItem& item = items_[index];
  // Two owner objects per item, children of the browser and kept in owners_, one handed to each
  // request.
  auto* thumbOwner = new QObject(this);
  auto* largeOwner = new QObject(this);
  owners_ << thumbOwner << largeOwner;
  // The thumbnail at the size its source shows it (at the list's drawing
  // scale of 2), the large picture at twice the browser's own size in pixels,
  // so that a zoomed picture keeps some detail.
  const QSize thumbPixels = (item.sourceRect.size() * 2).toSize();
  // A 400x300 browser at pixel ratio 2 asks for 1600x1200 pixels.
  const QSize largePixels = (QSizeF(size()) * devicePixelRatioF() * 2).toSize();
  // The thumbnail is skipped when it is the large URL, which would otherwise be loaded twice.
  if (item.thumbnailUrl.isValid() && item.thumbnailUrl != item.largeUrl)
    image::ImageLoader::shared().load(thumbOwner, item.thumbnailUrl, thumbPixels, [this, index](const ui::Image& image) {
      thumbs_.insert(index, image);
      // Only the page on screen needs a repaint when a picture arrives.
      if (index == current_) update();
    });
  if (item.largeUrl.isValid())
    image::ImageLoader::shared().load(largeOwner, item.largeUrl, largePixels, [this, index](const ui::Image& image) {
      large_.insert(index, image);
      if (index == current_) update();
    });
}

ui::Image ImageBrowser::currentImage() const {
  if (items_.isEmpty()) return {};
  // Best picture first: large, then thumbnail, then the item's placeholder.
  if (!large_.value(current_).isNull()) return large_.value(current_);
  if (!thumbs_.value(current_).isNull()) return thumbs_.value(current_);
  return items_[current_].placeholder;
}

void ImageBrowser::showPage(int index) {
  if (items_.isEmpty()) return;
  index = std::clamp(index, 0, int(items_.size()) - 1);
  // The same page, including a clamp at either end, keeps its zoom and pan.
  if (index == current_) return;
  current_ = index;
  // A new page starts unzoomed and centred.
  zoom_ = 1;
  pan_ = {};
  updatePageLabel();
  update();
}

void ImageBrowser::updatePageLabel() {
  // A counter such as "3/7", empty for a single image.
  pageLabel_->setText(items_.size() > 1 ? QStringLiteral("%1/%2").arg(current_ + 1).arg(items_.size()) : QString());
}

void ImageBrowser::setZoomScale(qreal scale) {
  zoom_ = std::clamp(scale, 1.0, kMaxZoom);
  // At zoom 1 the pan is reset to zero, so the picture is centred again.
  if (zoom_ == 1) pan_ = {};
  clampPan();
  update();
}

QRectF ImageBrowser::fitRect(const ui::Image& image) const {
  if (image.isNull()) return {};
  // Fits inside while keeping the aspect: 1000x500 in a 400x400 browser becomes 400x200 at y 100.
  const QSizeF size = image.size().scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
  return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

QRectF ImageBrowser::shownRect() const {
  const QRectF fit = fitRect(currentImage());
  if (fit.isEmpty()) return fit;
  const QSizeF size = fit.size() * zoom_;
  // The zoomed size centred in the browser, moved by the pan and by the live swipe offset.
  return QRectF(QPointF(width() / 2 - size.width() / 2, height() / 2 - size.height() / 2) + pan_ +
                    QPointF(swipe_, 0),
                size);
}

void ImageBrowser::clampPan() {
  const QRectF fit = fitRect(currentImage());
  // The pan may move at most half the overflow each way: a fitted width of 400 at zoom 2 in a
  // 400-wide browser gives maxX = (800 - 400) / 2 = 200; no overflow gives 0.
  const qreal maxX = std::max<qreal>(0, (fit.width() * zoom_ - width()) / 2);
  const qreal maxY = std::max<qreal>(0, (fit.height() * zoom_ - height()) / 2);
  pan_.setX(std::clamp(pan_.x(), -maxX, maxX));
  pan_.setY(std::clamp(pan_.y(), -maxY, maxY));
}

void ImageBrowser::paintEvent(QPaintEvent* event) {
  View::paintEvent(event);
  // During a transition only the moving copy is shown.
  if (!transition_->isHidden()) return;
  const ui::Image image = currentImage();
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (image.isNull()) {
    // Still loading: a quiet grey frame where the photo will be.
    const qreal side = width() * 0.6;
    painter.fillRect(QRectF((width() - side) / 2, (height() - side) / 2, side, side), QColor(40, 40, 40));
    return;
  }
  painter.drawImage(shownRect(), image.pixels());
}

void ImageBrowser::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape: close(); return;
    case Qt::Key_Left: showPage(current_ - 1); return;
    case Qt::Key_Right: showPage(current_ + 1); return;
    default: View::keyPressEvent(event);
  }
}

void ImageBrowser::wheelEvent(QWheelEvent* event) {
  // One wheel notch is 120 units, each zooming by 1.2: two notches up multiply by 1.44, notches
  // down divide, and setZoomScale clamps the result.
  const qreal steps = event->angleDelta().y() / 120.0;
  setZoomScale(zoom_ * std::pow(1.2, steps));
  event->accept();
}

void ImageBrowser::mousePressEvent(QMouseEvent* event) {
  pressed_ = true;
  moved_ = false;
  pressPoint_ = event->position();
  // The pan at press is kept so each move adds its total delta to it instead of accumulating.
  pressPan_ = pan_;
  event->accept();
}

void ImageBrowser::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_) return;
  const QPointF delta = event->position() - pressPoint_;
  // Past kTapSlop in Manhattan distance the press stops counting as a tap, even if the pointer
  // comes back.
  if (delta.manhattanLength() > kTapSlop) moved_ = true;
  // Zoomed, a drag pans; at zoom 1 its horizontal part becomes the swipe offset that shownRect
  // draws.
  if (zoom_ > 1) {
    pan_ = pressPan_ + delta;
    clampPan();
  } else {
    swipe_ = delta.x();
  }
  update();
}

void ImageBrowser::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressed_) return;
  pressed_ = false;
  // The swipe offset is cleared on release, so the image snaps back unless the page changes.
  const qreal swipe = swipe_;
  swipe_ = 0;
  if (moved_) {
    // A drag 60 or more to the left shows the next page, to the right the previous; showPage
    // clamps at the ends.
    if (zoom_ == 1 && swipe <= -kSwipeDistance) showPage(current_ + 1);
    else if (zoom_ == 1 && swipe >= kSwipeDistance) showPage(current_ - 1);
    update();
    return;
  }
  // A single tap closes, unless a second tap makes it a double tap.
  if (pendingTap_) return;
  pendingTap_ = base::dispatchAfter(kTapDelay, this, [this] {
    pendingTap_ = 0;
    close();
  });
}

void ImageBrowser::mouseDoubleClickEvent(QMouseEvent* event) {
  // Cancels the single-tap close scheduled by the first release.
  if (pendingTap_) base::Clock::current().cancel(pendingTap_);
  pendingTap_ = 0;
  pressed_ = false;
  if (zoom_ > 1) {
    setZoomScale(1);
  } else {
    // Zoom in around the point tapped.
    const QPointF toCentre = QPointF(width() / 2, height() / 2) - event->position();
    zoom_ = kDoubleTapZoom;
    // Zooming by z around point p puts p's offset from centre, times z - 1, into the pan: at z 2 a
    // tap 100 left of centre gives a pan of 100, keeping that point in place before clampPan.
    pan_ = toCentre * (kDoubleTapZoom - 1);
    clampPan();
    update();
  }
  event->accept();
}

}  // namespace widgets
