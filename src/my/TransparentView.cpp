#include "my/TransparentView.h"

#include <QPainter>

#include <algorithm>

#include "my/UIViewSize.h"
#include "ui/lists/ScrollView.h"
#include "ui/views/ImageView.h"

namespace {

// Draws, inside the scroll view and under its content, the part of the
// header's stretch view that lies above the content's top edge.
class StretchMirror : public QWidget {
 public:
  StretchMirror(QWidget* parent, ui::View* header) : QWidget(parent), header_(header) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  QPointer<ui::View> stretch;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!stretch || !header_) return;
    QPainter p(this);
    const QPoint at = stretch->mapTo(parentWidget(), QPoint(0, 0)) - pos();
    stretch->render(&p, at, QRegion(), QWidget::DrawChildren | QWidget::DrawWindowBackground);
  }

 private:
  QPointer<ui::View> header_;
};

}  // namespace

TransparentView::TransparentView(QWidget* parent) : ui::View(parent) {}

// The observation ends by itself with this view; the scroll view may be
// going away already, so it is not called here.
TransparentView::~TransparentView() { delete mirror_.data(); }

TransparentView* TransparentView::dropHeaderViewWithFrame(const QRectF& frame, ui::View* contentView,
                                                          ui::View* stretchView) {
  auto* header = new TransparentView;
  header->setFrame(frame);
  header->setContentView(contentView);
  header->setStretchView(stretchView);
  if (auto* image = qobject_cast<ui::ImageView*>(stretchView))
    image->setContentMode(ui::ImageView::ContentMode::ScaleAspectFill);
  if (stretchView) stretchView->setClipsToBounds(true);
  return header;
}

void TransparentView::setContentView(ui::View* contentView) {
  if (contentView_ == contentView) return;
  contentView_ = contentView;
  if (contentView) {
    contentView->setParent(this);
    contentView->show();
  }
}

void TransparentView::didMoveToSuperview() { observe(ui::ScrollView::enclosingScrollView(this)); }

void TransparentView::observe(ui::ScrollView* scrollView) {
  if (observed_ == scrollView) return;
  if (observed_) observed_->removeContentOffsetObserver(this);
  delete mirror_.data();
  observed_ = scrollView;
  if (!scrollView) return;
  scrollView->addContentOffsetObserver(this, [this](const QPointF& offset) { contentOffsetChanged(offset); });
  initOffsetY = scrollView->contentOffset().y();
  initStretchViewFrame = stretchView_ ? stretchView_->frame() : QRectF();
  auto* mirror = new StretchMirror(scrollView, this);
  mirror->stretch = stretchView_;
  mirror->hide();
  mirror->lower();
  mirror_ = mirror;
}

void TransparentView::contentOffsetChanged(const QPointF& offset) {
  if (!stretchView_) return;
  const double d = offset.y() - initOffsetY;
  UIViewSize::setY(stretchView_, initStretchViewFrame.y() + d);
  // Scrolled up past the picture's height it is gone, never of negative height.
  UIViewSize::setHeight(stretchView_, std::max(0.0, initStretchViewFrame.height() - d));
  updateMirror();
}

void TransparentView::updateMirror() {
  if (!mirror_ || !observed_) return;
  // The header's top edge in the scroll view; above it the content shows nothing.
  const int top = mapTo(observed_, QPoint(0, 0)).y();
  if (top <= 0 || !isVisible()) {
    mirror_->hide();
    return;
  }
  mirror_->setGeometry(0, 0, observed_->width(), top);
  mirror_->show();
  mirror_->lower();
  mirror_->update();
}
