#pragma once
// A small image view used inside cells: draws a ui::Image scaled to fit its
// bounds (aspect kept, centred). A null image draws nothing.

#include "ui/Image.h"
#include "ui/View.h"

namespace ui {

class CellImageView : public View {
  Q_OBJECT
 public:
  explicit CellImageView(QWidget* parent = nullptr);

  void setImage(const Image& image);
  const Image& image() const { return image_; }
  QSizeF sizeThatFits(const QSizeF& size) const override { return image_.size(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Image image_;
  // The image scaled for the last drawn size and pixel ratio.
  QImage scaled_;
  QSizeF scaledFor_;
  qreal scaledRatio_ = 0;
};

}  // namespace ui
