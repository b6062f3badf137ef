/*
 * Turns a JSON recipe into a grid of ground heights with a material zone per cell. Parsing checks
 * the document and builds one Feature per entry, kept in recipe order. Baking starts each vertex
 * at height 0 and passes it through the features' Apply in turn, so a later shape works on what
 * earlier ones left. A second pass asks Covers at the cell centres to pick zones. The shapes share
 * the distance and blending helpers and rely on checks made in parsing, such as a path that is not
 * empty.
 */
#include "tools/heightmap/heightmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/field_codec.h"
#include "platform/core/noise.h"

namespace bw::heightmap {

using nlohmann::json;

namespace {

// Smoothstep, with zero slope at both ends so that a blend joins level ground without a crease.
// Clamping lets callers pass ratios outside 0..1. At t = 0.25 it gives 0.0625 * 2.5 = 0.156.
float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Blends from `core` (at distance 0) back to `outside` over `width` metres.
float Shoulder(float core, float outside, float distance, float width) {
  // A negative distance means inside the core, since strip shapes subtract their half width before
  // calling. Testing this before the width lets a shape with width 0 keep its core, end in a sharp
  // edge and never divide by zero.
  if (distance <= 0) return core;
  if (width <= 0) return outside;
  return Lerp(core, outside, Smooth(distance / width));
}

// Projects p onto the line through a and b and clamps to the segment's ends. From (0, 0) to (10,
// 0), the point (13, 4) clamps to t = 1 and is hypot(3, 4) = 5 away. Two equal points fall back to
// t = 0, the distance to a.
float SegmentDistance(Point p, Point a, Point b) {
  const float dx = b.x - a.x, dz = b.z - a.z;
  const float len2 = dx * dx + dz * dz;
  const float t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / len2, 0.0f, 1.0f) : 0.0f;
  return std::hypot(p.x - (a.x + dx * t), p.z - (a.z + dz * t));
}

float PathDistance(Point p, const std::vector<Point>& path) {
  // A single point has no segment to measure, so the path becomes a disc around it. An empty path
  // must not get here; ReadPath refuses one.
  if (path.size() == 1) return std::hypot(p.x - path[0].x, p.z - path[0].z);
  float best = std::numeric_limits<float>::max();
  for (size_t i = 0; i + 1 < path.size(); ++i) best = std::min(best, SegmentDistance(p, path[i], path[i + 1]));
  return best;
}

// Distance from a point to an axis-aligned box in x-z (0 inside).
float BoxDistance(Point p, Point lo, Point hi) {
  // On each axis at most one of the two differences is positive when lo is below hi. A point 3
  // past one side and 4 past another is 5 away, so shoulders round the corners.
  const float dx = std::max({lo.x - p.x, 0.0f, p.x - hi.x});
  const float dz = std::max({lo.z - p.z, 0.0f, p.z - hi.z});
  return std::hypot(dx, dz);
}

// Ground that climbs along one axis from `start` to `end` and keeps its full rise beyond `end`.
// With `end` below `start` it climbs the other way: start -120, end -240 and coordinate -180 give
// -60 / -120, halfway up. Equal ends would divide by zero, so MakeFeature reports them.
class Hill : public Feature {
 public:
  bool alongX = true;
  float start = 0, end = 1, height = 10, noise = 0.5f, noiseScale = 60;
  int seed = 1;
  float Apply(Point p, float h) const override {
    const float coord = alongX ? p.x : p.z;
    const float rise = Smooth((coord - start) / (end - start));
    // Without this return the max below would lift ground already cut under 0 back up to 0
    // everywhere before the hill's start.
    if (rise <= 0) return h;
    const float n = Fbm(p.x / noiseScale, p.z / noiseScale, seed);
    // Taking the larger height means a hill never lowers ground. `noise` sets how much of the
    // height follows the noise: at 0.5, a sample of 0.4 scales the rise by 0.5 + 0.2 = 0.7.
    return std::max(h, height * rise * (1 - noise + noise * n));
  }
  bool Covers(Point p) const override {
    // The zone begins where the smoothed rise passes a quarter, about a third of the way from
    // start to end, which leaves the foot of the slope in the zone it had. Noise plays no part
    // here.
    return Smooth(((alongX ? p.x : p.z) - start) / (end - start)) > 0.25f;
  }
};

// A level rectangle that sets its height outright, raising or lowering what was there, then blends
// out over `shoulder` metres. The shoulder is reshaped but does not take the zone.
class Pad : public Feature {
 public:
  Point lo, hi;
  float height = 0, shoulder = 4;
  float Apply(Point p, float h) const override { return Shoulder(height, h, BoxDistance(p, lo, hi), shoulder); }
  bool Covers(Point p) const override { return BoxDistance(p, lo, hi) <= 0; }
};

// A level strip with rounded ends around a path. With halfWidth 4 and shoulder 6, a point 7 metres
// from the path is 3 into the shoulder and gets half road height, half old ground.
class Road : public Feature {
 public:
  std::vector<Point> path;
  float halfWidth = 4, height = 0, shoulder = 6;
  float Apply(Point p, float h) const override {
    return Shoulder(height, h, PathDistance(p, path) - halfWidth, shoulder);
  }
  bool Covers(Point p) const override { return PathDistance(p, path) <= halfWidth; }
};

// A channel's banks slope from the bed up to the top edge. With `wander` the
// banks are shaped like a river's own: the cross-section shifts in and out
// along the channel by up to `wander` metres and its top widens by up to
// `spread` metres (waves `wanderScale` metres long), and the earth rounds over
// at the bed and the top instead of meeting them at a crease. Within `steady`
// spots ([x, z, radius], fading out over another radius) the banks keep the
// plain straight slope, for bridges and whatever rests on them.
class Channel : public Feature {
 public:
  struct Spot {
    Point at;
    float radius = 0;
  };
  std::vector<Point> path;
  float bedHalfWidth = 4, topHalfWidth = 8, depth = 3, blend = 10;
  float wander = 0, spread = 0, wanderScale = 40;
  int seed = 1;
  std::vector<Spot> steady;

  float Apply(Point p, float h) const override {
    const Banks b = BanksAt(p);
    const float d = PathDistance(p, path);
    // Beyond the top edge, ground above 0 is brought down to 0 at the edge and returns to its old
    // height over `blend` metres. Ground at or below 0 has equal core and outside values, so it
    // stays as it was.
    if (d >= b.top) return Shoulder(std::min(h, 0.0f), h, d - b.top, blend);
    // t runs from 0 at the bed to 1 at the top edge. With bed 4, top 8, depth 3 and d = 5, t is
    // 0.25: the plain slope gives -2.25, the rounded one about -2.53. The min keeps deeper earlier
    // cuts.
    const float t = std::clamp((d - b.bed) / (b.top - b.bed), 0.0f, 1.0f);
    return std::min(h, -depth * (1 - Lerp(t, Smooth(t), b.shaped)));
  }
  bool Covers(Point p) const override { return PathDistance(p, path) < BanksAt(p).top; }

 private:
  struct Banks {
    float bed, top;
    float shaped;  // 0: the plain slope, 1: the river's own shape
  };
  // Works out the cross-section at p itself, not at the nearest point of the path. Apply and
  // Covers both use it, so the zone follows the shaped top edge.
  Banks BanksAt(Point p) const {
    // Starts fully shaped if either wave is on, then the strongest steady spot wins. A spot of
    // radius 10 gives 0 up to 10 metres away, 0.5 at 15 and 1 from 20 on.
    float shaped = wander > 0 || spread > 0 ? 1.0f : 0.0f;
    for (const Spot& s : steady)
      shaped = std::min(shaped, Smooth(std::hypot(p.x - s.at.x, p.z - s.at.z) / s.radius - 1.0f));
    // The shift moves bed and top together, so it leaves the bank's width alone; only `widen`
    // changes that. The second noise call uses another seed so the widening does not simply repeat
    // the shift.
    const float shift = shaped * wander * (2 * Fbm(p.x / wanderScale, p.z / wanderScale, seed) - 1);
    const float widen = shaped * spread * Fbm(p.x / wanderScale, p.z / wanderScale, seed + 101);
    return {bedHalfWidth + shift, topHalfWidth + shift + widen, shaped};
  }
};

// A rectangular hole whose walls climb outward from `floor` to height 0, not to the surrounding
// ground. With floor -3 and wall 2, a point 1 metre outside the box gets -1.5. The min means it
// never fills a deeper cut.
class Pit : public Feature {
 public:
  Point lo, hi;
  float floor = -3, wall = 2;
  float Apply(Point p, float h) const override {
    const float d = BoxDistance(p, lo, hi);
    if (d >= wall) return h;
    return std::min(h, Lerp(floor, 0.0f, wall > 0 ? d / wall : 1.0f));
  }
  bool Covers(Point p) const override { return BoxDistance(p, lo, hi) <= 0; }
};

// A straight slope between two points that sets its height outright, so it can fill as well as
// cut. A ramp into a pit therefore belongs after the pit in the recipe; placed before it, the pit
// would cut the ramp away.
class Ramp : public Feature {
 public:
  Point from, to;
  float top = 0, bottom = -3, halfWidth = 6, shoulder = 2;
  float Apply(Point p, float h) const override {
    float t = 0, side = 0;
    Locate(p, t, side);
    // Past either end the ground is left alone, with no blend; the shoulder works on the long
    // sides.
    if (t < 0 || t > 1) return h;
    return Shoulder(Lerp(top, bottom, t), h, side - halfWidth, shoulder);
  }
  bool Covers(Point p) const override {
    float t = 0, side = 0;
    Locate(p, t, side);
    return t >= 0 && t <= 1 && side <= halfWidth;
  }

 private:
  // t: 0 at `from`, 1 at `to`; side: distance from the centre line.
  void Locate(Point p, float& t, float& side) const {
    const float dx = to.x - from.x, dz = to.z - from.z;
    const float len = std::hypot(dx, dz);
    if (len <= 0) return;
    const float ux = dx / len, uz = dz / len;
    const float rx = p.x - from.x, rz = p.z - from.z;
    // The dot product with the unit direction is metres along the ramp, and dividing by the length
    // makes it a fraction. From (0, 0) to (10, 0), the point (5, 3) gives t = 0.5 and side = 3.
    t = (rx * ux + rz * uz) / len;
    side = std::abs(rx * uz - rz * ux);
  }
};

bool ReadPoint(const json& j, Point& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>()};
  return true;
}

bool ReadPath(const json& j, std::vector<Point>& out) {
  // Refuses an empty list because PathDistance needs at least one point.
  if (!j.is_array() || j.empty()) return false;
  for (const json& p : j) {
    Point q;
    if (!ReadPoint(p, q)) return false;
    out.push_back(q);
  }
  return true;
}

// A missing key and a value that is not a number both give the fallback silently, unlike f.value,
// which throws on a wrong type.
float Number(const json& j, const char* key, float fallback) {
  const auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

// Reports trouble through `error`, not the return value: a faulty feature may still come back as
// an object, and a null result always has `error` set. Callers must test `error` before using the
// feature.
std::unique_ptr<Feature> MakeFeature(const json& f, std::string& error) {
  const std::string kind = f.value("kind", "");
  if (kind == "hill") {
    auto h = std::make_unique<Hill>();
    h->alongX = f.value("axis", "x") == "x";
    h->start = Number(f, "start", 0);
    h->end = Number(f, "end", 1);
    h->height = Number(f, "height", 10);
    h->noise = Number(f, "noise", 0.5f);
    // Hill::Apply divides by this scale, so it is kept at 1 or more.
    h->noiseScale = std::max(Number(f, "noiseScale", 60), 1.0f);
    h->seed = f.value("seed", 1);
    if (h->end == h->start) error = "a hill needs start != end";
    return h;
  }
  if (kind == "pad") {
    auto p = std::make_unique<Pad>();
    // An absent key becomes a JSON null, which ReadPoint refuses, so missing and malformed corners
    // share one message.
    if (!ReadPoint(f.value("min", json()), p->lo) || !ReadPoint(f.value("max", json()), p->hi))
      error = "a pad needs min and max [x, z]";
    p->height = Number(f, "height", 0);
    p->shoulder = Number(f, "shoulder", 4);
    return p;
  }
  if (kind == "road") {
    auto r = std::make_unique<Road>();
    if (!ReadPath(f.value("path", json()), r->path)) error = "a road needs a path of [x, z] points";
    r->halfWidth = Number(f, "halfWidth", 4);
    r->height = Number(f, "height", 0);
    r->shoulder = Number(f, "shoulder", 6);
    return r;
  }
  if (kind == "channel") {
    auto c = std::make_unique<Channel>();
    if (!ReadPath(f.value("path", json()), c->path)) error = "a channel needs a path of [x, z] points";
    c->bedHalfWidth = Number(f, "bedHalfWidth", 4);
    c->topHalfWidth = Number(f, "topHalfWidth", 8);
    c->depth = Number(f, "depth", 3);
    c->blend = Number(f, "blend", 10);
    c->wander = Number(f, "wander", 0);
    c->spread = Number(f, "spread", 0);
    c->wanderScale = Number(f, "wanderScale", 40);
    c->seed = f.value("seed", 1);
    for (const json& s : f.value("steady", json::array())) {
      if (!s.is_array() || s.size() != 3 || !s[0].is_number() || !s[1].is_number() || !s[2].is_number() ||
          s[2].get<float>() <= 0) {
        error = "a channel's steady spots are [x, z, radius] with a positive radius";
        break;
      }
      c->steady.push_back({{s[0].get<float>(), s[1].get<float>()}, s[2].get<float>()});
    }
    // These checks overwrite one another, so the last failing one is reported. The first keeps the
    // slope's divisor in Apply above zero where the banks are plain, and the last keeps the noise
    // coordinates finite.
    if (c->topHalfWidth <= c->bedHalfWidth) error = "a channel's topHalfWidth must exceed its bedHalfWidth";
    if (c->wander >= c->bedHalfWidth) error = "a channel's wander must be less than its bedHalfWidth";
    if (c->wanderScale <= 0) error = "a channel's wanderScale must be positive";
    return c;
  }
  if (kind == "pit") {
    auto p = std::make_unique<Pit>();
    if (!ReadPoint(f.value("min", json()), p->lo) || !ReadPoint(f.value("max", json()), p->hi))
      error = "a pit needs min and max [x, z]";
    p->floor = Number(f, "floor", -3);
    p->wall = Number(f, "wall", 2);
    return p;
  }
  if (kind == "ramp") {
    auto r = std::make_unique<Ramp>();
    // Heights come as a pair, so ReadPoint is reused: x holds the height at `from`, z the height
    // at `to`.
    const json heights = f.value("heights", json::array({0, -1}));
    Point ends;
    if (!ReadPoint(f.value("from", json()), r->from) || !ReadPoint(f.value("to", json()), r->to) ||
        !ReadPoint(heights, ends))
      error = "a ramp needs from, to [x, z] and heights [start, end]";
    r->top = ends.x;
    r->bottom = ends.z;
    r->halfWidth = Number(f, "halfWidth", 6);
    r->shoulder = Number(f, "shoulder", 2);
    return r;
  }
  error = "unknown feature kind \"" + kind + "\"";
  return nullptr;
}

bool ReadRecipe(const json& doc, Recipe& recipe, std::string& error);

}  // namespace

// Wraps ReadRecipe so that JSON type errors become a false return with a message. On failure
// `recipe` may be partly filled and should be dropped.
bool ParseRecipe(const json& doc, Recipe& recipe, std::string& error) {
  try {
    return ReadRecipe(doc, recipe, error);
  } catch (const json::exception& e) {
    // A value of the wrong type somewhere (a string for a number, ...).
    error = e.what();
    return false;
  }
}

namespace {

bool ReadRecipe(const json& doc, Recipe& recipe, std::string& error) {
  if (!doc.is_object()) {
    error = "a recipe is a JSON object";
    return false;
  }
  if (!ReadPoint(doc.value("origin", json::array({0, 0})), recipe.origin) ||
      !ReadPoint(doc.value("size", json::array({100, 100})), recipe.size)) {
    error = "origin and size are [x, z]";
    return false;
  }
  recipe.spacing = Number(doc, "spacing", 2);
  // A size of at least one spacing on both axes gives Bake two or more vertices each way, so its
  // step divisions never see zero.
  if (recipe.spacing <= 0 || recipe.size.x < recipe.spacing || recipe.size.z < recipe.spacing) {
    error = "spacing must be positive and no larger than the size";
    return false;
  }
  if (doc.contains("zones")) recipe.zones = doc["zones"].get<std::vector<std::string>>();
  // Zone 0 is what Bake gives uncovered cells, so the list must hold at least one name.
  if (recipe.zones.empty()) recipe.zones = {"ground"};
  const json features = doc.value("features", json::array());
  for (size_t i = 0; i < features.size(); ++i) {
    const json& f = features[i];
    std::string why;
    std::unique_ptr<Feature> feature = f.is_object() ? MakeFeature(f, why) : nullptr;
    if (!f.is_object()) why = "a feature is a JSON object";
    // Also guards the pointer: `feature` is null only when `why` is set, so the zone assignment
    // below never touches a null.
    if (why.empty() && f.contains("zone")) {
      const std::string name = f.value("zone", "");
      const auto it = std::find(recipe.zones.begin(), recipe.zones.end(), name);
      if (it == recipe.zones.end()) why = "zone \"" + name + "\" is not in the recipe's zones";
      else feature->zone = static_cast<int>(it - recipe.zones.begin());
    }
    if (!why.empty()) {
      error = "feature " + std::to_string(i) + ": " + why;
      return false;
    }
    recipe.features.push_back(std::move(feature));
  }
  return true;
}

}  // namespace

// Expects a recipe that passed ParseRecipe. Vertex (i, j) lands at index j * columns + i, and cell
// (i, j) at j * (columns - 1) + i.
Grid Bake(const Recipe& recipe) {
  Grid g;
  g.columns = static_cast<int>(std::lround(recipe.size.x / recipe.spacing)) + 1;
  g.rows = static_cast<int>(std::lround(recipe.size.z / recipe.spacing)) + 1;
  g.zoneNames = recipe.zones;
  // The step is recomputed so the grid spans the size exactly. Size 100 with spacing 3 rounds to
  // 33 cells, 34 columns and a step of 100 / 33, about 3.03.
  const float stepX = recipe.size.x / static_cast<float>(g.columns - 1);
  const float stepZ = recipe.size.z / static_cast<float>(g.rows - 1);
  g.heights.reserve(static_cast<size_t>(g.columns) * static_cast<size_t>(g.rows));
  for (int j = 0; j < g.rows; ++j)
    for (int i = 0; i < g.columns; ++i) {
      const Point p{recipe.origin.x + stepX * static_cast<float>(i), recipe.origin.z + stepZ * static_cast<float>(j)};
      float h = 0;
      for (const auto& f : recipe.features) h = f->Apply(p, h);
      // Millimetres are plenty, and flat ground stays exactly flat in the file.
      g.heights.push_back(std::round(h * 1000.0f) / 1000.0f);
    }
  g.zones.reserve(static_cast<size_t>(g.columns - 1) * static_cast<size_t>(g.rows - 1));
  for (int j = 0; j + 1 < g.rows; ++j)
    for (int i = 0; i + 1 < g.columns; ++i) {
      const Point centre{recipe.origin.x + stepX * (static_cast<float>(i) + 0.5f),
                         recipe.origin.z + stepZ * (static_cast<float>(j) + 0.5f)};
      int zone = 0;
      // The last covering feature that names a zone wins, matching the order in which heights are
      // applied.
      for (const auto& f : recipe.features)
        if (f->zone >= 0 && f->Covers(centre)) zone = f->zone;
      g.zones.push_back(zone);
    }
  return g;
}

json ToJson(const Grid& grid) {
  // Written as millimetre doubles so the file reads "1.25", not float noise.
  std::vector<double> heights;
  heights.reserve(grid.heights.size());
  // Widening alone would print 0.1f as 0.10000000149; rounding again as a double gives the value
  // that prints as 0.1.
  for (float h : grid.heights) heights.push_back(std::round(static_cast<double>(h) * 1000.0) / 1000.0);
  return json{{"columns", grid.columns}, {"rows", grid.rows},     {"heights", heights},
              {"zoneNames", grid.zoneNames}, {"zones", grid.zones}};
}

}  // namespace bw::heightmap
