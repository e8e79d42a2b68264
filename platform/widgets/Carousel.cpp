/*
 * Shows a looping pager of images with three image views inside a paging scroll view: the middle
 * slot shows item index_ and the outer slots show its wrapped neighbours. A drag stops the timer.
 * When the drag ends, settle snaps to the nearest slot, or recenter runs once deceleration ends.
 * recenter makes the item on screen current, refills all three slots and puts the offset back on
 * the middle slot without animation. Hiding stops the timer and drops decoded URL pictures;
 * showing again refills the slots, and only the centre slot may take a cached picture at once.
 */
#include "widgets/Carousel.h"

#include <QUrl>

#include <cmath>

#include "base/Dispatch.h"
#include "image/ImageViewLoading.h"
#include "ui/lists/ScrollView.h"
#include "ui/views/Font.h"
#include "ui/views/Style.h"
#include "ui/views/ImageView.h"
#include "ui/views/Label.h"
#include "ui/views/PageControl.h"
#include "ui/views/TapGestureRecognizer.h"

namespace ui {

namespace {
constexpr qreal kDotsHeight = 20;
constexpr qreal kDotsBottom = 4;
constexpr qreal kTitleHeight = 30;
constexpr qreal kTitleInset = 10;
}  // namespace

Carousel::Carousel(const QRectF& frame, QWidget* parent) : View(frame, parent) {
  setClipsToBounds(true);
  scroll_ = new ScrollView(this);
  scroll_->setPagingEnabled(true);
  scroll_->setShowsHorizontalScrollIndicator(false);
  scroll_->setShowsVerticalScrollIndicator(false);
  scroll_->setBounces(false);
  // Exactly three slots are built once; later list changes only refill them through fillPage, so
  // the views are never recreated.
  for (int slot = 0; slot < 3; ++slot) {
    pages_[slot] = new ImageView(scroll_->contentView());
    pages_[slot]->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    pages_[slot]->setClipsToBounds(true);
    pages_[slot]->setUserInteractionEnabled(false);
    titleBands_[slot] = new View(pages_[slot]);
    titleBands_[slot]->setBackgroundColor(QColor(0, 0, 0, 128));
    titleLabels_[slot] = new Label(titleBands_[slot]);
    titleLabels_[slot]->setFont(Font::system(type::kSubhead));
    titleLabels_[slot]->setTextColor(Qt::white);
    // Title bands start hidden; fillPage shows one only when its item has a non-empty title.
    titleBands_[slot]->setHidden(true);
  }
  dots_ = new PageControl(this);
  timer_ = new base::Timer(this);

  // A tap anywhere on the scroll view reports index_, the item of the middle slot.
  new TapGestureRecognizer(scroll_, [this] { pageTapped(); });
  connect(scroll_, &ScrollView::willBeginDragging, this, [this] { stopTimer(); });
  // Without deceleration no didEndDecelerating follows, so settle must snap and recenter here; the
  // timer restarts either way after willBeginDragging stopped it.
  connect(scroll_, &ScrollView::didEndDragging, this, [this](bool willDecelerate) {
    if (!willDecelerate) settle();
    startTimer();
  });
  connect(scroll_, &ScrollView::didEndDecelerating, this, [this] { recenter(); });
  // Laid out once at construction so the content offset starts on the middle slot.
  layoutSubviews();
}

Carousel::Carousel(const QRectF& frame, const QStringList& imageURLs, QWidget* parent) : Carousel(frame, parent) {
  setItems(imageURLs, Source::URLs);
}

Carousel* Carousel::withImageNames(const QRectF& frame, const QStringList& names, QWidget* parent) {
  auto* carousel = new Carousel(frame, parent);
  carousel->setItems(names, Source::Names);
  return carousel;
}

void Carousel::setImageURLStringsGroup(const QStringList& urls) { setItems(urls, Source::URLs); }

void Carousel::setLocalizationImageNamesGroup(const QStringList& names) { setItems(names, Source::Names); }

void Carousel::setItems(const QStringList& items, Source source) {
  urls_ = items;
  source_ = source;
  // A new list always starts at its first item, so an index from the old list never outlives it.
  index_ = 0;
  dots_->setNumberOfPages(numberOfItems());
  scroll_->setScrollEnabled(numberOfItems() > 1);
  reloadPages();
  // An offset of one width puts the middle slot on screen and slot 0 holds the last item, so a
  // drag to the right wraps around: with 4 items the slots show 3, 0, 1.
  scroll_->setContentOffset(QPointF(width(), 0), false);
  // Stop comes before start because startTimer returns early while the timer is active, so the
  // restart sees the new item count.
  stopTimer();
  startTimer();
}

void Carousel::setTitlesGroup(const QStringList& titles) {
  titles_ = titles;
  reloadPages();
}

void Carousel::setPlaceholderImage(const Image& image) {
  placeholder_ = image;
  reloadPages();
}

void Carousel::setAutoScroll(bool autoScroll) {
  autoScroll_ = autoScroll;
  // Restarting applies the flag at once, since startTimer declines while autoScroll_ is false.
  stopTimer();
  startTimer();
}

void Carousel::setAutoScrollTimeInterval(double seconds) {
  interval_ = seconds;
  // The running timer keeps its old period, so it is restarted with the new one; zero or less
  // leaves it stopped.
  stopTimer();
  startTimer();
}

void Carousel::setCurrentPageDotColor(const QColor& color) { dots_->setCurrentPageIndicatorTintColor(color); }

void Carousel::setPageDotColor(const QColor& color) { dots_->setPageIndicatorTintColor(color); }

int Carousel::numberOfItems() const { return static_cast<int>(urls_.size()); }

// True only while the repeating timer runs, which startTimer allows with autoScroll_, a positive
// interval, at least two items and a visible carousel.
bool Carousel::isAutoScrolling() const { return timer_->isActive(); }

int Carousel::wrapped(int index) const {
  const int n = numberOfItems();
  if (n == 0) return 0;
  // A modulo that stays non-negative: with n = 3, index -1 gives ((-1 % 3) + 3) % 3 = 2, so the
  // slot before item 0 shows the last item.
  return ((index % n) + n) % n;
}

void Carousel::reloadPages(bool currentNow) {
  // Slot s shows item index_ + s - 1, wrapped; only the middle slot may use a cached picture at
  // once.
  for (int slot = 0; slot < 3; ++slot) fillPage(slot, wrapped(index_ + slot - 1), currentNow && slot == 1);
  dots_->setCurrentPage(index_);
}

void Carousel::fillPage(int slot, int item, bool now) {
  ImageView* page = pages_[slot];
  // wrapped returns 0 for an empty list, so this branch is reached only when the list is empty.
  if (item >= numberOfItems()) {
    // No items: the page shows nothing, so the background shows through.
    image::setImageWithURL(page, QUrl(), Image());
    page->setImage(Image());
    titleBands_[slot]->setHidden(true);
    return;
  }
  if (source_ == Source::URLs) {
    const QUrl url(urls_.at(item));
    // With `now`, a picture already cached is set synchronously; otherwise, or on a cache miss, a
    // load starts with placeholder_ passed to the loader.
    if (!now || !image::setCachedImageWithURL(page, url)) image::setImageWithURL(page, url, placeholder_);
  } else {
    page->setImage(Image::named(urls_.at(item)));
  }
  // Titles shorter than the list leave the remaining items untitled; extra titles are ignored.
  const QString title = item < titles_.size() ? titles_.at(item) : QString();
  titleLabels_[slot]->setText(title);
  titleBands_[slot]->setHidden(title.isEmpty());
}

void Carousel::layoutSubviews() {
  const qreal w = width(), h = height();
  scroll_->setFrame(bounds());
  // Content is three frame widths wide, so paging by one width lands exactly on a slot.
  scroll_->setContentSize(QSizeF(3 * w, h));
  for (int slot = 0; slot < 3; ++slot) {
    pages_[slot]->setFrame(QRectF(slot * w, 0, w, h));
    titleBands_[slot]->setFrame(QRectF(0, h - kTitleHeight, w, kTitleHeight));
    titleLabels_[slot]->setFrame(QRectF(kTitleInset, 0, w - 2 * kTitleInset - 80, kTitleHeight));
  }
  dots_->setFrame(QRectF(0, h - kDotsHeight - kDotsBottom, w, kDotsHeight));
  dots_->raise();
  // Resetting the offset mid-drag would move the content from under the finger.
  if (!scroll_->isDragging()) scroll_->setContentOffset(QPointF(w, 0), false);
}

void Carousel::scrollToNextPage() {
  // One item has nothing to page to, and a zero width would target offset zero.
  if (numberOfItems() < 2 || width() <= 0) return;
  scroll_->setContentOffset(QPointF(2 * width(), 0), true);
}

// A hand drag ended without a fling: snap to the page nearest the offset.
void Carousel::settle() {
  const qreal w = width();
  if (w <= 0) return;
  // The offset over the width, rounded and clamped to a slot: with w = 300 and x = 420, 1.4 rounds
  // to slot 1.
  const qreal page = std::clamp<qreal>(std::round(scroll_->contentOffset().x() / w), 0, 2);
  const QPointF target(page * w, 0);
  // Already resting on the target there is nothing to animate, so the resting slot is taken over
  // at once.
  if (scroll_->contentOffset() == target)
    recenter();
  else
    scroll_->setContentOffset(target, true);
}

// The content came to rest on a page: that page's item becomes the current
// one and the content moves back to the middle page without a visible jump.
void Carousel::recenter() {
  const qreal w = width();
  if (w <= 0 || scroll_->isDragging()) return;
  const int page = static_cast<int>(std::clamp<qreal>(std::round(scroll_->contentOffset().x() / w), 0, 2));
  // Slot 0 steps back one item and slot 2 forward one: with 5 items and index_ 4, slot 2 gives
  // wrapped(5) = 0.
  if (numberOfItems() > 0) index_ = wrapped(index_ + page - 1);
  reloadPages();
  // The middle slot now shows what the resting slot showed, so the unanimated jump back is not
  // visible.
  scroll_->setContentOffset(QPointF(w, 0), false);
}

void Carousel::startTimer() {
  if (!autoScroll_ || interval_ <= 0 || numberOfItems() < 2 || !isVisible() || timer_->isActive()) return;
  timer_->start(interval_, /*repeats=*/true, [this] {
    // A tick during a drag is skipped, not cancelled, so the timer keeps its rhythm.
    if (!scroll_->isDragging()) scrollToNextPage();
  });
}

void Carousel::stopTimer() { timer_->stop(); }

void Carousel::showEvent(QShowEvent* event) {
  View::showEvent(event);
  // Only after releasePictures emptied the views; currentNow lets the middle page take its cached
  // picture before drawing.
  if (picturesReleased_) {
    picturesReleased_ = false;
    reloadPages(/*currentNow=*/true);
  }
  startTimer();
}

void Carousel::hideEvent(QHideEvent* event) {
  View::hideEvent(event);
  stopTimer();
  releasePictures();
}

void Carousel::releasePictures() {
  // Bundle images and empty lists are never released, and the flag keeps a second hide from
  // repeating the work.
  if (source_ != Source::URLs || numberOfItems() == 0 || picturesReleased_) return;
  picturesReleased_ = true;
  for (ImageView* page : pages_) {
    // Pending loads are cancelled so no late result refills a view just cleared.
    image::ImageLoader::shared().cancel(page);
    page->setImage(Image());
  }
  // Every URL of the list is forgotten, not only the three in the slots.
  for (const QString& url : urls_) image::ImageLoader::shared().forgetDecoded(QUrl(url));
}

void Carousel::pageTapped() {
  if (numberOfItems() == 0) return;
  const int index = index_;
  // The delegate, if still alive, hears first, then the callback, both with the same index.
  if (CarouselDelegate* d = delegate_.get()) d->didSelectItemAtIndex(this, index);
  if (clickItemOperationBlock) clickItemOperationBlock(index);
}

}  // namespace ui
