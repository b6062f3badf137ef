// The self-playing driver's way along the roads, on a small map: an
// L-shaped road 8 m wide (north 40 m, then east 30 m) and a spur joining its
// first leg from the east, plus a road of its own far away.
#include <gtest/gtest.h>

#include <vector>

#include "autoplay/road_route.h"

namespace bw::test {
namespace {

RoadMap LRoadWithSpur() {
  RoadMap map;
  map.AddRoad({{0, 0}, {0, 40}, {30, 40}}, 4.0f);
  // Its end stops 3 m short of the L's centre line, on the L's surface.
  map.AddRoad({{3, 20}, {20, 20}}, 3.0f);
  // Far off: joins nothing.
  map.AddRoad({{200, 0}, {200, 50}}, 4.0f);
  map.Build();
  return map;
}

void ExpectPoints(const RoadRoute& route, const std::vector<Vec2>& want, const char* name) {
  ASSERT_EQ(route.points().size(), want.size()) << name;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(route.points()[i].x, want[i].x, 1e-3f) << name << " point " << i;
    EXPECT_NEAR(route.points()[i].y, want[i].y, 1e-3f) << name << " point " << i;
  }
}

TEST(RoadRoute, KeepsToTheRoadsBetweenTheirPointsNearestTheMachineAndTheTarget) {
  struct Case {
    const char* name;
    Vec2 from, target;
    bool followsRoad;
    std::vector<Vec2> points;
  };
  const std::vector<Case> cases = {
      // On the road both: from beside the machine on the centre line, round
      // the corner, straight to the target on the far leg.
      {"round the L's corner", {1, 5}, {25, 41}, true, {{0, 5}, {0, 40}, {25, 41}}},
      // A target on the road beside its centre line is aimed at from the
      // last node before it (the spur's join).
      {"back the other way", {25, 41}, {1, 5}, true, {{25, 40}, {0, 40}, {0, 20}, {1, 5}}},
      // Off the road's end: along it to its end and on to the target (the
      // end, straight ahead, is no corner).
      {"target off the road's end", {0, 5}, {40, 40}, true, {{0, 5}, {0, 40}, {40, 40}}},
      {"target beside the road's end", {0, 5}, {38, 50}, true, {{0, 5}, {0, 40}, {30, 40}, {38, 50}}},
      // From the yard beside the road: onto it at its nearest point first.
      {"machine starting off the road", {-15, 10}, {20, 40}, true, {{-15, 10}, {0, 10}, {0, 40}, {20, 40}}},
      // Onto the spur where it meets the L, not across the grass.
      {"onto the spur at its join", {0, 2}, {20, 20}, true, {{0, 2}, {0, 20}, {20, 20}}},
      {"from the spur round the corner", {18, 20}, {30, 38}, true, {{18, 20}, {0, 20}, {0, 40}, {30, 38}}},
      // Within one leg: no detour to its nodes.
      {"along one leg", {0, 8}, {0, 30}, true, {{0, 8}, {0, 30}}},
      // Too far off the roads, or on roads that do not meet: straight.
      {"target far from every road", {0, 5}, {0, 100}, false, {{0, 5}, {0, 100}}},
      {"machine far from every road", {-80, 10}, {20, 40}, false, {{-80, 10}, {20, 40}}},
      {"roads that do not meet", {0, 5}, {200, 40}, false, {{0, 5}, {200, 40}}},
  };
  const RoadMap map = LRoadWithSpur();
  RoadRoute route;
  route.Prepare(map);
  for (const Case& c : cases) {
    route.Plan(map, c.from, c.target);
    EXPECT_EQ(route.followsRoad(), c.followsRoad) << c.name;
    ExpectPoints(route, c.points, c.name);
  }
}

// Where the driver aims and slows: points along the route by distance, and
// the corner where it comes and how sharp it is.
TEST(RoadRoute, MeasuresDistancesAndTurnsAlongTheRoute) {
  const RoadMap map = LRoadWithSpur();
  RoadRoute route;
  route.Prepare(map);
  route.Plan(map, {0, 5}, {40, 40});  // (0,5) (0,40) (40,40)
  EXPECT_NEAR(route.Length(), 35.0f + 40.0f, 1e-3f);
  const Vec2 pastCorner = route.PointAlong(40.0f);
  EXPECT_NEAR(pastCorner.x, 5.0f, 1e-3f);
  EXPECT_NEAR(pastCorner.y, 40.0f, 1e-3f);
  const Vec2 beyond = route.PointAlong(500.0f);
  EXPECT_NEAR(beyond.x, 40.0f, 1e-3f) << "aiming past the end aims at the target";
  ASSERT_EQ(route.turns().size(), 1u) << "only the corner turns; the end of the road leads on straight";
  EXPECT_NEAR(route.turns()[0].at, 35.0f, 1e-3f);
  EXPECT_NEAR(route.turns()[0].degrees, 90.0f, 1e-2f);

  route.Plan(map, {0, 5}, {0, 100});
  EXPECT_TRUE(route.turns().empty()) << "a straight route has no bends";
  EXPECT_NEAR(route.Length(), 95.0f, 1e-3f);
}

// Planned every frame while driving: once prepared, planning reuses its buffers.
TEST(RoadRoute, PlansWithoutGrowingItsBuffersOncePrepared) {
  const RoadMap map = LRoadWithSpur();
  RoadRoute route;
  route.Prepare(map);
  route.Plan(map, {18, 20}, {40, 40});
  const Vec2* points = route.points().data();
  for (int i = 0; i < 20; ++i) route.Plan(map, {-15.0f + i, 10}, {40, 40 - i * 0.1f});
  EXPECT_EQ(route.points().data(), points);
}

}  // namespace
}  // namespace bw::test
