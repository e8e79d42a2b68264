/*
 * A rating card cell that hands its CellLayout to a text-layout display view, keeps a separator
 * view sized from that layout, and in the public form adds three labelled star rows. The display
 * view calls back into this cell as its delegate. Photo taps are hit-tested against the layout's
 * photo rectangles and forwarded to the cell delegate. extraDrawing returns a painter function
 * that adds the bottom hairline and, for website entries, a filled rectangle. layoutSubviews sizes
 * both views from the current layout, so they follow whatever setCellLayout last stored.
 */
#include "rating/TableViewCell.h"

#include <QPainter>

#include "base/Log.h"
#include "views/KyrStarEvaluationView.h"
#include "ui/views/Colors.h"
#include "ui/views/Font.h"
#include "ui/views/Label.h"
#include "ui/views/Metrics.h"

TableViewCell::TableViewCell(Style style, const QString& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier, CellLayout::modeFromCommentFlag()) {}

TableViewCell::TableViewCell(Style style, const QString& reuseIdentifier, CellLayout::Mode mode)
    : ui::TableViewCell(style, reuseIdentifier), mode_(mode) {
  setBackgroundColor(Qt::white);
  asyncDisplayView_ = new textlayout::DisplayView(contentView());
  asyncDisplayView_->setDelegate(this);
  contentView()->addSubview(asyncDisplayView_);
  line_ = new ui::View(contentView());
  line_->setBackgroundColor(separatorColor());
  contentView()->addSubview(line_);
  // Only public-mode cells get the star views; in own mode starView1..3 stay null.
  if (mode_ == CellLayout::Mode::Public) addStarRows();
}

TableViewCell::~TableViewCell() = default;

void TableViewCell::addStarRows() {
  struct Row {
    const char* title;
    QRectF label;
  };
  const Row rows[] = {{"总体", QRectF(70, 25, 80, 40)}, {"油品", QRectF(70, 45, 80, 40)}, {"配送", QRectF(190, 45, 80, 40)}};
  for (const Row& row : rows) {
    auto* label = new ui::Label(QString::fromUtf8(row.title), row.label, contentView());
    label->setFont(ui::Font::system(ui::type::kSubhead));
    label->setTextColor(ui::Colors::gray());
    label->setUserInteractionEnabled(false);
    contentView()->addSubview(label);
  }
  const QRectF stars[] = {QRectF(100, 25, 80, 40), QRectF(100, 45, 80, 40), QRectF(220, 45, 80, 40)};
  KyrStarEvaluationView** views[] = {&starView1, &starView2, &starView3};
  // Each star view sits 30 points right of its label: 总体 at (100,25), 油品 at (100,45), 配送 at
  // (220,45).
  for (int i = 0; i < 3; ++i) {
    auto* view = new KyrStarEvaluationView(stars[i], 5, false, contentView());
    view->setFullScore(5);
    view->setUserInteractionEnabled(false);
    contentView()->addSubview(view);
    *views[i] = view;
  }
}

void TableViewCell::setCellLayout(std::shared_ptr<const CellLayout> layout) {
  // This compares pointers, so a new layout object with equal content is still stored and redrawn.
  if (layout == cellLayout_) return;
  cellLayout_ = std::move(layout);
  asyncDisplayView_->setLayout(cellLayout_);
  setNeedsLayout();
}

void TableViewCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  // With no layout, the display view collapses to zero height and the line to an empty rectangle.
  const qreal height = cellLayout_ ? cellLayout_->cellHeight : 0;
  asyncDisplayView_->setFrame(QRectF(0, 0, ui::metrics::kScreenWidth, height));
  line_->setFrame(cellLayout_ ? cellLayout_->lineRect : QRectF());
}

void TableViewCell::didClickedImageItem(textlayout::DisplayView* view, const textlayout::ImageItem& item,
                                        const QPointF& point) {
  base::log(QStringLiteral("tag:%1").arg(item.tag));
  if (!cellLayout_) return;
  // mapTo works on whole points, so the fractional part of the tap is added back before the hit
  // test.
  const QPointF inCell = view->mapTo(this, point.toPoint()) + (point - point.toPoint());
  // The local copy keeps the layout alive and unchanged for the whole loop, even if the delegate
  // sets a new one.
  const std::shared_ptr<const CellLayout> layout = cellLayout_;
  for (int i = 0; i < layout->imagePostionArray.size(); ++i) {
    const QRectF r = CellLayout::rectFromString(layout->imagePostionArray[i]);
    const bool inside = r.x() <= inCell.x() && inCell.x() < r.x() + r.width() && r.y() <= inCell.y() &&
                        inCell.y() < r.y() + r.height();
    if (inside)
      if (TableViewCellDelegate* d = delegate_.get()) d->didClickedImageWithCellLayout(this, layout, i);
  }
}

void TableViewCell::didClickedLink(textlayout::DisplayView*, const QVariant&) {}

textlayout::ExtraDrawing TableViewCell::extraDrawing(textlayout::DisplayView*,
                                                     const std::shared_ptr<const textlayout::Layout>& layout,
                                                     const QSizeF&) {
  // Values only: what the card's layout says. The line runs along the bottom
  // edge of the size drawn, which is the cell's own size.
  auto card = std::dynamic_pointer_cast<const CellLayout>(layout);
  const bool website = card && card->statusModel && card->statusModel->type == QLatin1String("website");
  const QRectF websiteRect = card ? card->websiteRect : QRectF();
  return [website, websiteRect](QPainter& painter, const QSizeF& size, const textlayout::CancelCheck& cancelled) {
    if (cancelled()) return;
    // The hairline lies wholly inside the card's bottom edge.
    const qreal y = size.height() - kSeparatorWidth / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(separatorColor(), kSeparatorWidth));
    painter.drawLine(QPointF(0, y), QPointF(size.width(), y));
    if (website) painter.fillRect(websiteRect, separatorColor());
    painter.restore();
  };
}
