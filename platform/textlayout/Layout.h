#pragma once
// A layout: the text items and image items a display view draws, each with
// its frame, measured once on the main thread. Built by adding items, then
// shared read-only as std::shared_ptr<const Layout> (or of a subclass) and
// never changed again, so the display view can draw it on the thread pool
// without locks.

#include <QHash>
#include <QImage>
#include <QUrl>

#include <memory>
#include <vector>

#include "textlayout/ImageItem.h"
#include "textlayout/TextItem.h"

class QPainter;

namespace textlayout {

// A link of a layout: index in textItems(), index in that item's links().
struct LinkRef {
  int item = -1;
  int link = -1;
  bool operator==(const LinkRef&) const = default;
};

class Layout {
 public:
  Layout();
  virtual ~Layout();
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;

  void addItem(std::shared_ptr<TextItem> item);
  void addItem(std::shared_ptr<ImageItem> item);
  void addItems(const std::vector<std::shared_ptr<ImageItem>>& items);

  const std::vector<std::shared_ptr<const TextItem>>& textItems() const { return texts_; }
  const std::vector<std::shared_ptr<const ImageItem>>& imageItems() const { return images_; }

  // The greatest bottom edge among the items (0 without items) + `bottomMargin`.
  qreal suggestedHeight(qreal bottomMargin) const;

  // Any thread: draws every item (image items first, then text), the image
  // items with the URL images given in `loaded`. `highlight` is a link to
  // draw highlighted: (index in textItems(), index in that item's links()).
  using LinkRef = textlayout::LinkRef;
  void draw(QPainter& painter, const QHash<QUrl, QImage>& loaded, LinkRef highlight = {}) const;

  // Main thread: the link under a point (layout coordinates), or {-1, -1};
  // the topmost image item containing it, or null.
  LinkRef linkAt(const QPointF& point) const;
  const ImageItem* imageItemAt(const QPointF& point) const;

 private:
  std::vector<std::shared_ptr<const TextItem>> texts_;
  std::vector<std::shared_ptr<const ImageItem>> images_;
};

}  // namespace textlayout
