#pragma once
// The valley's roads as the self-playing driver reads them, and its way
// along them: centre lines on the ground plane (x, z), joined where one
// road's end lies on another, and a route from a machine to a target that
// keeps to the roads between the road points nearest each.
//
// Plan() and the look-ups allocate nothing once the map is built, so the
// driver may plan every frame.
#include <vector>

#include "platform/core/math.h"

namespace bw {

class RoadMap {
 public:
  // One road: its centre line and its half width, metres.
  void AddRoad(const std::vector<Vec2>& centreLine, float halfWidth);
  // Joins the roads: an end that lies on another road's surface (its half
  // width and a little more) meets it there.
  void Build();
  bool empty() const { return edges_.empty(); }

  struct Edge {
    int a = 0, b = 0;
    float halfWidth = 0.0f;
  };
  const std::vector<Vec2>& nodes() const { return nodes_; }
  const std::vector<Edge>& edges() const { return edges_; }

 private:
  void JoinEnd(int node, int road);
  std::vector<Vec2> nodes_;
  std::vector<Edge> edges_;
  struct Road {
    int first = 0, last = 0;  // its end nodes
    float halfWidth = 0.0f;
  };
  std::vector<Road> roads_;
  std::vector<int> edgeRoad_;  // which road each edge belongs to
};

class RoadRoute {
 public:
  // How far off the roads the machine may start, and the target may lie,
  // for the route to take them; farther, the route is the straight line.
  struct Reach {
    float machine = 30.0f;
    float target = 15.0f;
  };
  // Sizes the route's buffers for `map` (call once it is built).
  void Prepare(const RoadMap& map);
  // From `from`: onto the road at the point nearest it (unless it is on the
  // road already), along the roads to the road point nearest `target`, then
  // to `target`. Straight to `target` when either is out of reach or the
  // roads do not join them.
  void Plan(const RoadMap& map, Vec2 from, Vec2 target, Reach reach);
  void Plan(const RoadMap& map, Vec2 from, Vec2 target) { Plan(map, from, target, Reach{}); }

  const std::vector<Vec2>& points() const { return points_; }
  bool followsRoad() const { return followsRoad_; }
  // Metres along the route from its start to its end.
  float Length() const;
  // The point `distance` metres along the route from its start (its end
  // beyond it): where a driver looking that far ahead aims.
  Vec2 PointAlong(float distance) const;
  // Each change of heading along the route: how far along it comes and by
  // how many degrees the heading turns there.
  struct Turn {
    float at = 0.0f;
    float degrees = 0.0f;
  };
  const std::vector<Turn>& turns() const { return turns_; }

 private:
  struct Join {
    int edge = -1;
    Vec2 point{0.0f};
    float distance = 0.0f;
  };
  static Join Nearest(const RoadMap& map, Vec2 p);
  bool ShortestPath(const RoadMap& map, const Join& start, const Join& end);
  void Straight(Vec2 from, Vec2 target);
  void AddPoint(Vec2 p);
  void FindTurns();

  std::vector<Vec2> points_;
  std::vector<Turn> turns_;
  std::vector<float> cost_;
  std::vector<int> previous_;
  std::vector<char> done_;
  std::vector<int> path_;
  bool followsRoad_ = false;
};

}  // namespace bw
