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

// Shows the picture at `url` in `view` before returning when it needs no
// download (image/ImageLoader.h loadCachedNow), replacing any load of the
// view; false, leaving the view as it was, when it would need the network.
bool setCachedImageWithURL(ui::ImageView* view, const QUrl& url);

}  // namespace image
