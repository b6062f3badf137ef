#include "autoplay/road_route.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bw {

namespace {

// How far past a road's edge another road's end may stop and still meet it.
constexpr float kJoinMargin = 1.5f;
// Closer than this to a node, a join meets that node instead of splitting.
constexpr float kSameNode = 0.5f;
// Route points closer than this are one; a heading change below this is none.
constexpr float kSamePoint = 0.01f;
constexpr float kStraightOn = 0.5f;  // degrees

// The point of segment a-b nearest `p`.
Vec2 NearestOnSegment(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float length2 = glm::dot(ab, ab);
  if (length2 <= 0.0f) return a;
  const float t = std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f);
  return a + t * ab;
}

float HeadingChange(Vec2 in, Vec2 out) {
  const float cross = in.x * out.y - in.y * out.x;
  return std::fabs(glm::degrees(PortableAtan2(cross, glm::dot(in, out))));
}

}  // namespace

// ---- the map -------------------------------------------------------------------------------

void RoadMap::AddRoad(const std::vector<Vec2>& centreLine, float halfWidth) {
  if (centreLine.size() < 2) return;
  const int road = static_cast<int>(roads_.size());
  const int first = static_cast<int>(nodes_.size());
  for (size_t i = 0; i < centreLine.size(); ++i) {
    nodes_.push_back(centreLine[i]);
    if (i == 0) continue;
    edges_.push_back({first + static_cast<int>(i) - 1, first + static_cast<int>(i), halfWidth});
    edgeRoad_.push_back(road);
  }
  roads_.push_back({first, static_cast<int>(nodes_.size()) - 1, halfWidth});
}

void RoadMap::Build() {
  for (int road = 0; road < static_cast<int>(roads_.size()); ++road) {
    JoinEnd(roads_[road].first, road);
    JoinEnd(roads_[road].last, road);
  }
}

// `node`, an end of `road`, meets the nearest other road whose surface it
// lies on: at that road's node when it is close to one, else at a new node
// that splits the road's edge there.
void RoadMap::JoinEnd(int node, int road) {
  const Vec2 end = nodes_[node];
  int nearest = -1;
  float best = std::numeric_limits<float>::max();
  Vec2 at{0.0f};
  for (int e = 0; e < static_cast<int>(edges_.size()); ++e) {
    if (edgeRoad_[e] == road) continue;
    const Vec2 p = NearestOnSegment(end, nodes_[edges_[e].a], nodes_[edges_[e].b]);
    const float d = glm::length(p - end);
    if (d <= edges_[e].halfWidth + kJoinMargin && d < best) {
      best = d;
      nearest = e;
      at = p;
    }
  }
  if (nearest < 0) return;
  const Edge hit = edges_[nearest];
  int meet = -1;
  if (glm::length(nodes_[hit.a] - at) < kSameNode) {
    meet = hit.a;
  } else if (glm::length(nodes_[hit.b] - at) < kSameNode) {
    meet = hit.b;
  } else {
    meet = static_cast<int>(nodes_.size());
    nodes_.push_back(at);
    edges_[nearest].b = meet;
    edges_.push_back({meet, hit.b, hit.halfWidth});
    edgeRoad_.push_back(edgeRoad_[nearest]);
  }
  edges_.push_back({node, meet, roads_[road].halfWidth});
  edgeRoad_.push_back(road);
}

// ---- the route -----------------------------------------------------------------------------

void RoadRoute::Prepare(const RoadMap& map) {
  const size_t nodes = map.nodes().size() + 2;
  cost_.reserve(nodes);
  previous_.reserve(nodes);
  done_.reserve(nodes);
  path_.reserve(nodes);
  points_.reserve(nodes + 2);
  turns_.reserve(nodes + 2);
}

RoadRoute::Join RoadRoute::Nearest(const RoadMap& map, Vec2 p) {
  Join best;
  best.distance = std::numeric_limits<float>::max();
  for (int e = 0; e < static_cast<int>(map.edges().size()); ++e) {
    const RoadMap::Edge& edge = map.edges()[e];
    const Vec2 q = NearestOnSegment(p, map.nodes()[edge.a], map.nodes()[edge.b]);
    const float d = glm::length(q - p);
    if (d < best.distance) best = {e, q, d};
  }
  return best;
}

void RoadRoute::Plan(const RoadMap& map, Vec2 from, Vec2 target, Reach reach) {
  points_.clear();
  turns_.clear();
  followsRoad_ = false;
  if (map.empty()) return Straight(from, target);
  const Join start = Nearest(map, from);
  const Join end = Nearest(map, target);
  if (start.distance > reach.machine || end.distance > reach.target || !ShortestPath(map, start, end))
    return Straight(from, target);

  // On a road, the route starts (and ends) on its centre line beside the
  // machine (the target); off it, at the machine (the target) itself.
  const float startWidth = map.edges()[start.edge].halfWidth;
  const float endWidth = map.edges()[end.edge].halfWidth;
  if (start.distance > startWidth) AddPoint(from);
  AddPoint(start.point);
  for (auto it = path_.rbegin(); it != path_.rend(); ++it) AddPoint(map.nodes()[*it]);
  if (end.distance > endWidth) AddPoint(end.point);
  AddPoint(target);
  followsRoad_ = true;
  FindTurns();
}

// Cheapest way over the map's nodes from the start's join to the end's
// (Dijkstra over a handful of nodes); `path_` holds the nodes passed, last
// first. The two joins are the extra nodes N (start) and N + 1 (end).
bool RoadRoute::ShortestPath(const RoadMap& map, const Join& start, const Join& end) {
  const auto& nodes = map.nodes();
  const auto& edges = map.edges();
  const int n = static_cast<int>(nodes.size());
  const int from = n, to = n + 1;
  const RoadMap::Edge& startEdge = edges[start.edge];
  const RoadMap::Edge& endEdge = edges[end.edge];
  auto where = [&](int i) { return i == from ? start.point : i == to ? end.point : nodes[i]; };
  cost_.assign(n + 2, std::numeric_limits<float>::max());
  previous_.assign(n + 2, -1);
  done_.assign(n + 2, 0);
  path_.clear();
  cost_[from] = 0.0f;
  auto relax = [&](int u, int v) {
    const float c = cost_[u] + glm::length(where(v) - where(u));
    if (c < cost_[v]) {
      cost_[v] = c;
      previous_[v] = u;
    }
  };
  for (;;) {
    int u = -1;
    for (int i = 0; i < n + 2; ++i)
      if (!done_[i] && cost_[i] < std::numeric_limits<float>::max() && (u < 0 || cost_[i] < cost_[u])) u = i;
    if (u < 0) return false;
    if (u == to) break;
    done_[u] = 1;
    if (u == from) {
      relax(u, startEdge.a);
      relax(u, startEdge.b);
      if (start.edge == end.edge) relax(u, to);
      continue;
    }
    for (const RoadMap::Edge& e : edges) {
      if (e.a == u) relax(u, e.b);
      if (e.b == u) relax(u, e.a);
    }
    if (u == endEdge.a || u == endEdge.b) relax(u, to);
  }
  for (int i = previous_[to]; i != from && i >= 0; i = previous_[i]) path_.push_back(i);
  return true;
}

void RoadRoute::Straight(Vec2 from, Vec2 target) {
  AddPoint(from);
  AddPoint(target);
}

// A point straight on from the last two replaces the last: the route keeps
// only its corners.
void RoadRoute::AddPoint(Vec2 p) {
  const size_t n = points_.size();
  if (n > 0 && glm::length(points_.back() - p) < kSamePoint) return;
  if (n > 1 && HeadingChange(points_[n - 1] - points_[n - 2], p - points_[n - 1]) < kStraightOn) {
    points_.back() = p;
    return;
  }
  points_.push_back(p);
}

void RoadRoute::FindTurns() {
  float along = 0.0f;
  for (size_t i = 1; i + 1 < points_.size(); ++i) {
    const Vec2 in = points_[i] - points_[i - 1];
    along += glm::length(in);
    const float degrees = HeadingChange(in, points_[i + 1] - points_[i]);
    if (degrees >= kStraightOn) turns_.push_back({along, degrees});
  }
}

float RoadRoute::Length() const {
  float length = 0.0f;
  for (size_t i = 1; i < points_.size(); ++i) length += glm::length(points_[i] - points_[i - 1]);
  return length;
}

Vec2 RoadRoute::PointAlong(float distance) const {
  if (points_.empty()) return Vec2(0.0f);
  for (size_t i = 1; i < points_.size(); ++i) {
    const Vec2 leg = points_[i] - points_[i - 1];
    const float length = glm::length(leg);
    if (distance <= length && length > 0.0f) return points_[i - 1] + leg * (std::max(distance, 0.0f) / length);
    distance -= length;
  }
  return points_.back();
}

}  // namespace bw
