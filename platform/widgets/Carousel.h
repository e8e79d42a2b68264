#pragma once
// A paging image carousel as phone apps have it: pages of images from URLs
// (through the image loader) or bundle image names, endless paging in both
// directions by drag with snapping to a page, automatic scrolling to the next
// page every autoScrollTimeInterval seconds on base::Clock (paused while the
// finger drags, stopped while the carousel is off screen), centred page dots
// and optional titles over the bottom of each page. A tap reports the index
// of the page in the list as given.
//
// Only three page views exist (previous, current, next); after every settle
// the content is moved back to the middle one, so paging never ends.
// An empty list shows the background alone; one image shows without dots,
// paging or scrolling.
//
// A hidden carousel of URL images holds no decoded pictures: they leave the
// views and the image loader's memory cache, and their bytes stay in its disk
// cache. Shown again, the page on screen is decoded before the carousel is
// drawn, its neighbours in the background.
//
// Ownership: a view of its superview; the timer is its child and ends with
// it; the delegate is held weakly. Main thread only.

#include <QColor>
#include <QStringList>

#include <functional>

#include "ui/views/Image.h"
#include "ui/views/View.h"
#include "ui/views/WeakDelegate.h"

namespace base {
class Timer;
}

namespace ui {

class Carousel;
class ImageView;
class Label;
class PageControl;
class ScrollView;

class CarouselDelegate : public WeakDelegate {
 public:
  // A tap on the page showing item `index` of the list.
  virtual void didSelectItemAtIndex(Carousel* carousel, int index) = 0;
};

class Carousel : public View {
  Q_OBJECT
 public:
  // A carousel of images loaded from `imageURLs` (full URLs).
  Carousel(const QRectF& frame, const QStringList& imageURLs, QWidget* parent = nullptr);
  // A carousel of bundle images.
  static Carousel* withImageNames(const QRectF& frame, const QStringList& names, QWidget* parent = nullptr);

  // Replace the list at run time: the carousel starts again at the first item.
  void setImageURLStringsGroup(const QStringList& urls);
  void setLocalizationImageNamesGroup(const QStringList& names);
  QStringList imageURLStringsGroup() const { return urls_; }
  // One title per item (missing ones show none); empty: no titles.
  void setTitlesGroup(const QStringList& titles);
  QStringList titlesGroup() const { return titles_; }

  // Shown while an image loads or when it cannot be loaded.
  void setPlaceholderImage(const Image& image);

  void setAutoScroll(bool autoScroll);
  bool autoScroll() const { return autoScroll_; }
  // Seconds between two automatic page turns (3.0 by default).
  void setAutoScrollTimeInterval(double seconds);
  double autoScrollTimeInterval() const { return interval_; }

  void setCurrentPageDotColor(const QColor& color);
  void setPageDotColor(const QColor& color);

  void setDelegate(CarouselDelegate* delegate) { delegate_.reset(delegate); }
  CarouselDelegate* delegate() const { return delegate_.get(); }
  // Called with the tapped item's index too (after the delegate).
  std::function<void(int index)> clickItemOperationBlock;

  int numberOfItems() const;
  // The item on the current page (0 when there is none).
  int currentIndex() const { return index_; }
  // Whether the automatic page turn is waiting to run.
  bool isAutoScrolling() const;

  // Turns to the next page, animated (what the timer does).
  void scrollToNextPage();

  ScrollView* scrollView() const { return scroll_; }
  PageControl* pageControl() const { return dots_; }
  // The view of the page on screen and its title label.
  ImageView* currentPageView() const { return pages_[1]; }
  Label* currentTitleLabel() const { return titleLabels_[1]; }

  static constexpr double kDefaultInterval = 3.0;

 protected:
  void layoutSubviews() override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  enum class Source { URLs, Names };
  Carousel(const QRectF& frame, QWidget* parent);
  void setItems(const QStringList& items, Source source);
  void reloadPages(bool currentNow = false);
  void fillPage(int slot, int item, bool now = false);
  void releasePictures();
  int wrapped(int index) const;
  void recenter();
  void settle();
  void startTimer();
  void stopTimer();
  void pageTapped();

  QStringList urls_;
  Source source_ = Source::URLs;
  QStringList titles_;
  Image placeholder_;
  ScrollView* scroll_ = nullptr;
  ImageView* pages_[3] = {};
  View* titleBands_[3] = {};
  Label* titleLabels_[3] = {};
  PageControl* dots_ = nullptr;
  base::Timer* timer_ = nullptr;
  WeakDelegatePtr<CarouselDelegate> delegate_;
  bool autoScroll_ = true;
  double interval_ = kDefaultInterval;
  int index_ = 0;
  bool picturesReleased_ = false;
};

}  // namespace ui
