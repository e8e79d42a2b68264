/*
 * Helpers shared by the rating screens. imageUrls joins the image prefix to each non-blank picture
 * name. dateFormatter hands out one static format string. showPhotos turns a card's photo
 * rectangles into browser items and opens the browser over the given screen.
 */
#include "rating/RatingCards.h"

#include "util/NSStringQel.h"
#include "model/CommentsModel.h"
#include "net/ServerConfig.h"
#include "rating/CellLayout.h"
#include "rating/TableViewCell.h"
#include "widgets/ImageBrowser.h"

QStringList RatingCards::imageUrls(const CommentsModel& record) {
  QStringList urls;
  for (const QString* name : {&record.pic_name1, &record.pic_name2, &record.pic_name3})
    if (!NSStringQel::isNullOrEmpty(*name)) urls << ServerConfig::imageUrlPrefix() + *name;
  return urls;
}

const QString& RatingCards::dateFormatter() {
  static const QString format = QStringLiteral("MM月dd日 hh:mm");
  return format;
}

void RatingCards::showPhotos(ui::ViewController* screen, TableViewCell* cell, const CellLayout& layout, int index) {
  QList<widgets::ImageBrowserItem> items;
  const QStringList urls = layout.statusModel ? layout.statusModel->imgs : QStringList();
  // Items follow the layout's photo rectangles, not the URL list. For a rectangle with no URL,
  // value(i) gives an empty string, so that item gets an empty QUrl instead of reading past the
  // end.
  for (int i = 0; i < layout.imagePostionArray.size(); ++i) {
    widgets::ImageBrowserItem item;
    item.thumbnailUrl = QUrl(urls.value(i));
    item.largeUrl = QUrl(urls.value(i));
    item.sourceView = cell ? cell->contentView() : nullptr;
    item.sourceRect = CellLayout::rectFromString(layout.imagePostionArray[i]);
    item.index = index;
    items << item;
  }
  auto* browser = new widgets::ImageBrowser(screen, items, index);
  browser->setBackgroundColor(Qt::black);
  browser->show();
}
