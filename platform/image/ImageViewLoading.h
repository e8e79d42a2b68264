#pragma once
// Loading a URL straight into an image view: the placeholder shows at once and
// stays when the load fails or the URL is empty or invalid; a later call for
// the same view replaces the earlier load, so a reused cell never shows
// another row's image. The picture is decoded at the view's size then (at its
// screen's pixel ratio), or at its own while the view has no size. Main thread.

#include <QUrl>

#include "image/ImageLoader.h"

namespace ui {
class ImageView;
}

namespace image {

ImageLoader::LoadId setImageWithURL(ui::ImageView* view, const QUrl& url, const ui::Image& placeholder = {},
                                    ImageLoader::Done done = {});

}  // namespace image
