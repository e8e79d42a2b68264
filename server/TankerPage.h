#pragma once
// The page "油罐车位置": where an order is to be refuelled and where the tanker
// bringing it is now, on a map made of the service's own tiles
// (/tiles/{z}/{x}/{y}.png, Web Mercator), over a drawn street map that shows
// wherever a tile is missing; below it the order's state, driver and place.
#include <QPointF>
#include <QString>

namespace server {
class Call;

class TankerPage {
 public:
  static QString build(const Call& call);

  // Web Mercator: the world pixel of a place at zoom `z` (256-pixel tiles).
  static QPointF worldPixel(double lat, double lng, int z);
  // The largest zoom from 17 down to 11 at which both places fit in a box of
  // `halfWidth` x `halfHeight` pixels around their midpoint.
  static int zoomFor(double lat1, double lng1, double lat2, double lng2, double halfWidth, double halfHeight);

  static constexpr int kMapHeight = 300;
  static constexpr int kTripMinutes = 40;  // depot to customer, for the tanker's place on its way
};

}  // namespace server
