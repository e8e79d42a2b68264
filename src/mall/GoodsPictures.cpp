/*
 * Shows one picture per page side by side in a paging scroll view, with a row of page dots drawn
 * on top. The scroll view's offset is the only page state. currentIndex reads the page from it,
 * the dots repaint on every offset change, and the timer moves the offset one page forward unless
 * the user is dragging.
 */
#include "mall/GoodsPictures.h"

#include <QPainter>

#include <cmath>

#include "base/Dispatch.h"
#include "ui/lists/ScrollView.h"
#include "ui/views/ImageView.h"

namespace {
constexpr qreal kDot = 7;
constexpr qreal kDotGap = 8;
constexpr qreal kDotsBottom = 14;

// The page dots over the bottom of the pictures.
class PageDots : public QWidget {
 public:
  explicit PageDots(GoodsPictures* owner) : QWidget(owner), owner_(owner) {
    // Letting mouse events through keeps drags on the dots reaching the scroll view below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  QColor current = Qt::white;

 protected:
  void paintEvent(QPaintEvent*) override {
    // With fewer than two pictures no dots are drawn. For five pictures the row is 5*7 + 4*8 = 67
    // wide and is centred horizontally.
    const int n = owner_->numberOfItems();
    if (n < 2) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const qreal total = n * kDot + (n - 1) * kDotGap;
    qreal x = (width() - total) / 2;
    for (int i = 0; i < n; ++i, x += kDot + kDotGap) {
      p.setBrush(i == owner_->currentIndex() ? current : QColor(255, 255, 255, 110));
      p.drawEllipse(QRectF(x, (height() - kDot) / 2, kDot, kDot));
    }
  }

 private:
  GoodsPictures* owner_;
};
}  // namespace

GoodsPictures::GoodsPictures(const QRectF& frame, const QStringList& imageNames, QWidget* parent)
    : ui::View(frame, parent), names_(imageNames) {
  scroll_ = new ui::ScrollView(this);
  scroll_->setFrame(bounds());
  scroll_->setPagingEnabled(true);
  scroll_->setShowsHorizontalScrollIndicator(false);
  scroll_->setShowsVerticalScrollIndicator(false);
  scroll_->setContentSize(QSizeF(frame.width() * names_.size(), frame.height()));
  for (int i = 0; i < names_.size(); ++i) {
    auto* page = new ui::ImageView(QRectF(i * frame.width(), 0, frame.width(), frame.height()), scroll_->contentView());
    page->setContentMode(ui::ImageView::ContentMode::ScaleAspectFill);
    page->setClipsToBounds(true);
    page->setImage(ui::Image::named(names_[i]));
  }
  auto* dots = new PageDots(this);
  // The dot strip is 14 high, and its bottom sits 14 above the carousel's bottom edge. For a
  // 375-high frame it starts at y 347.
  dots->setGeometry(0, static_cast<int>(frame.height() - kDotsBottom - kDot * 2), static_cast<int>(frame.width()),
                    static_cast<int>(kDot * 2));
  dots->raise();
  dots_ = dots;
  connect(scroll_, &ui::ScrollView::contentOffsetChanged, dots, [dots] { dots->update(); });
  // The timer must exist before setAutoScrollTimeInterval runs, because that method starts or
  // stops it.
  timer_ = new base::Timer(this);
  setAutoScrollTimeInterval(kDefaultInterval);
}

GoodsPictures::~GoodsPictures() = default;

int GoodsPictures::currentIndex() const {
  if (names_.isEmpty() || width() <= 0) return 0;
  // Rounds to the nearest page and clamps. With width 375, offset 560 gives page 1 and offset 600
  // gives page 2.
  const int page = static_cast<int>(std::lround(scroll_->contentOffset().x() / width()));
  return std::clamp(page, 0, static_cast<int>(names_.size()) - 1);
}

void GoodsPictures::setAutoScrollTimeInterval(double seconds) {
  interval_ = seconds;
  // The timer runs only when there is more than one picture and the interval is positive.
  // Otherwise it is stopped.
  if (names_.size() > 1 && seconds > 0)
    timer_->start(seconds, true, [this] {
      if (!scroll_->isDragging()) scrollToNextPage();
    });
  else
    timer_->stop();
}

void GoodsPictures::setCurrentPageDotColor(const QColor& color) {
  // dots_ is only ever set to the PageDots made in the constructor, so the cast holds.
  static_cast<PageDots*>(dots_)->current = color;
  dots_->update();
}

void GoodsPictures::scrollToNextPage() {
  if (names_.size() < 2) return;
  const int next = (currentIndex() + 1) % static_cast<int>(names_.size());
  // The second argument is false only on the wrap back to page 0. With three pictures, page 2 goes
  // to page 0 this way.
  scroll_->setContentOffset(QPointF(next * width(), 0), next != 0);
}
