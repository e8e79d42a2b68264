// Coordinates, world points, tiles and the view's points: exact both ways.
#include <cmath>

#include "MapFixture.h"
#include "map/Coordinate.h"

namespace map_test {
namespace {

using map::Coordinate;
using map::Projection;

TEST(ProjectionTest, KnownPointsOfTheWorld) {
  const struct {
    Coordinate c;
    double zoom;
    double x;
    double y;
  } cases[] = {
      {{0, 0}, 0, 128, 128},
      {{0, -180}, 0, 0, 128},
      {{0, 180}, 0, 0, 128},  // wraps onto −180
      {{85.0511287798066, 0}, 0, 128, 0},
      {{-85.0511287798066, 0}, 0, 128, 256},
      {{89.9, 0}, 1, 256, 0},      // clamped to the world's edge
      {{-90, 90}, 1, 384, 512},    // clamped
      {{0, 540}, 2, 0, 512},       // 540 = 180 + 360 wraps to −180
      {{0, 90}, 3, 1536, 1024},
  };
  // Zoom 0 is a 256-point world that doubles at each level. At zoom 3 it is 2048 points, so
  // longitude 90, three quarters of the way across, gives x = 1536. Latitudes beyond about
  // ±85.0511 are clamped to the top or bottom edge, and longitude 180 wraps onto −180, giving x =
  // 0.
  for (const auto& c : cases) {
    const QPointF p = Projection::toWorld(c.c, c.zoom);
    EXPECT_NEAR(p.x(), c.x, 1e-9) << c.c.latitude << "," << c.c.longitude << " z" << c.zoom;
    EXPECT_NEAR(p.y(), c.y, 1e-9) << c.c.latitude << "," << c.c.longitude << " z" << c.zoom;
  }
}

TEST(ProjectionTest, TilesOfKnownPlaces) {
  const struct {
    Coordinate c;
    int z;
    int x;
    int y;
  } cases[] = {{{30.2810, 120.1350}, 16, 54637, 26979}, {{30.2810, 120.1350}, 3, 6, 3},
               {{39.9042, 116.4074}, 10, 843, 388},     {{-33.8688, 151.2093}, 12, 3768, 2457},
               {{0, -180}, 5, 0, 16},                   {{89, 179.9999}, 4, 15, 0}};
  // A tile is the world point divided by 256 and floored. At zoom 3, longitude 120.135 gives
  // (120.135 + 180) / 360 × 8 ≈ 6.67, so tile 6.
  for (const auto& c : cases) {
    const map::TileKey key = Projection::tileAt(c.c, c.z);
    EXPECT_EQ(key.x, c.x) << c.c.latitude << "," << c.c.longitude;
    EXPECT_EQ(key.y, c.y) << c.c.latitude << "," << c.c.longitude;
  }
}

TEST(ProjectionTest, RoundTripAtEveryZoom) {
  const Coordinate points[] = {{30.2810, 120.1350}, {0, 0},          {-33.8688, 151.2093}, {85.05, -179.9999},
                               {-85.05, 179.9999},  {51.4779, -0.0015}, {1e-9, -1e-9}};
  // ±85.05 lies just inside the clamp, so even near the poles and the antimeridian the trip back
  // must be exact to 1e-9 degrees.
  for (int z = 3; z <= 19; ++z) {
    for (const Coordinate& c : points) {
      const Coordinate back = Projection::fromWorld(Projection::toWorld(c, z), z);
      EXPECT_NEAR(back.latitude, c.latitude, 1e-9) << "z" << z;
      EXPECT_NEAR(back.longitude, c.longitude, 1e-9) << "z" << z;
    }
  }
}

TEST(ProjectionTest, MetresPerPointShrinkTowardsThePoles) {
  // 156543.034 m is the equator's length over 256 points at zoom 0. At 60 degrees the cosine
  // halves it and zoom 1 halves it again, hence / 4. One degree of latitude is about 111195 m.
  EXPECT_NEAR(Projection::metresPerPoint(0, 0), 156543.034, 0.01);
  EXPECT_NEAR(Projection::metresPerPoint(60, 1), 156543.034 / 4, 0.01);
  EXPECT_NEAR(Projection::distance({30, 120}, {31, 120}), 111195, 10);
}

class ViewConversionTest : public MapViewFixture {};

TEST_F(ViewConversionTest, ScreenAndCoordinateRoundTripAtEveryZoom) {
  map::MapView* view = makeView();
  const Coordinate centres[] = {{30.2810, 120.1350}, {0, 179.999}, {-45, -179.999}, {85, 0}};
  for (const Coordinate& centre : centres) {
    for (int z = 3; z <= 19; ++z) {
      // A fractional zoom, z + 0.3, checks conversions between whole levels too.
      view->setCenterAndZoom(centre, z + 0.3, false);
      for (const QPointF p : {QPointF(0, 0), QPointF(187.5, 301.5), QPointF(375, 603), QPointF(10.25, 590.75)}) {
        const QPointF back = view->convertCoordinate(view->convertPoint(p));
        if (centre.latitude == 85 && p.y() < 301.5) continue;  // beyond the world's top edge: clamped
        EXPECT_NEAR(back.x(), p.x(), 1e-6) << "z" << z << " centre " << centre.longitude;
        EXPECT_NEAR(back.y(), p.y(), 1e-6) << "z" << z << " centre " << centre.longitude;
      }
      // The centre coordinate must map back to the view's middle, (187.5, 301.5).
      const QPointF mid = view->convertCoordinate(view->centerCoordinate());
      EXPECT_NEAR(mid.x(), 187.5, 1e-6);
      EXPECT_NEAR(mid.y(), 301.5, 1e-6);
    }
  }
}

TEST_F(ViewConversionTest, PointsAcrossTheAntimeridianLieNextToTheCentre) {
  map::MapView* view = makeView();
  view->setCenterAndZoom({0, 179.9999}, 10, false);
  const QPointF east = view->convertCoordinate({0, -179.9999});
  const double pointsPerDegree = map::Projection::worldSize(10) / 360;
  // −179.9999 is 0.0002 degrees east of the centre across the antimeridian. At zoom 10 it must
  // appear about 0.146 points right of the middle, not a world's width away.
  EXPECT_NEAR(east.x() - 187.5, 0.0002 * pointsPerDegree, 1e-6);
  const Coordinate c = view->convertPoint(QPointF(375, 301.5));
  EXPECT_LT(c.longitude, -179);  // the right edge shows the other side of the antimeridian
}

}  // namespace
}  // namespace map_test
