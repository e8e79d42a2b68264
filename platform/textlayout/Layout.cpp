/*
 * Keeps a layout's text and image items in the order added and paints images first, then text on
 * top. linkAt searches texts in add order, while imageItemAt searches images from the last added.
 */
#include "textlayout/Layout.h"

#include <QPainter>

#include <algorithm>

namespace textlayout {

Layout::Layout() = default;
Layout::~Layout() = default;

void Layout::addItem(std::shared_ptr<TextItem> item) {
  // Null items are ignored, so every stored item can be dereferenced.
  if (item) texts_.push_back(std::move(item));
}

void Layout::addItem(std::shared_ptr<ImageItem> item) {
  if (item) images_.push_back(std::move(item));
}

void Layout::addItems(const std::vector<std::shared_ptr<ImageItem>>& items) {
  for (const auto& item : items) addItem(item);
}

// With a lowest item bottom of 120 and a margin of 8 the result is 128; an empty layout gives only
// the margin.
qreal Layout::suggestedHeight(qreal bottomMargin) const {
  qreal bottom = 0;
  for (const auto& t : texts_) bottom = std::max(bottom, t->bottom());
  for (const auto& i : images_) bottom = std::max(bottom, i->bottom());
  return bottom + bottomMargin;
}

void Layout::draw(QPainter& painter, const QHash<QUrl, QImage>& loaded, LinkRef highlight) const {
  // A URL not loaded yet yields a null image, and the item falls back to its fixed image or
  // placeholder.
  for (const auto& image : images_) image->draw(painter, loaded.value(image->contents));
  for (int i = 0; i < static_cast<int>(texts_.size()); ++i)
    texts_[i]->draw(painter, highlight.item == i ? highlight.link : -1);
}

Layout::LinkRef Layout::linkAt(const QPointF& point) const {
  for (int i = 0; i < static_cast<int>(texts_.size()); ++i) {
    const int link = texts_[i]->linkAt(point);
    if (link >= 0) return {i, link};
  }
  return {};
}

const ImageItem* Layout::imageItemAt(const QPointF& point) const {
  // Searched from the end, so the item drawn last, on top, wins.
  for (auto it = images_.rbegin(); it != images_.rend(); ++it)
    if ((*it)->frame.contains(point)) return it->get();
  return nullptr;
}

}  // namespace textlayout
