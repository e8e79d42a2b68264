#pragma once
// One item of a CollectionView: a content view for custom subviews, a reuse
// identifier and a selection state. The collection owns the cells it shows
// and pools those that scroll away; prepareForReuse() clears the selection
// (subclasses clear their own content and call it).

#include "ui/views/View.h"

namespace ui {

class CollectionView;

class CollectionViewCell : public View {
  Q_OBJECT
 public:
  explicit CollectionViewCell(const QString& reuseIdentifier = {}, QWidget* parent = nullptr);

  QString reuseIdentifier() const { return reuseIdentifier_; }
  View* contentView() const { return contentView_; }
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected) { selected_ = selected; }
  virtual void prepareForReuse() { setSelected(false); }

  CollectionView* collectionView() const;

 protected:
  void layoutSubviews() override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QString reuseIdentifier_;
  View* contentView_ = nullptr;
  bool selected_ = false;
  bool pressed_ = false;
  bool moved_ = false;
  QPointF pressPos_;
};

}  // namespace ui
