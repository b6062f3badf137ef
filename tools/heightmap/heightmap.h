#pragma once
// Bakes a ground heightfield from a recipe of shapes laid over flat land, in
// order: hills at the map edges, flat pads and road strips, channels cut for
// water, pits and ramps. The result is the grid TerrainCollider and Terrain
// read, plus a material zone per grid cell.
//
// Recipe (JSON):
//   { "origin": [x, z], "size": [x, z], "spacing": 2,
//     "zones": ["grass", "soil", ...],          // zone 0 is the default
//     "features": [
//       { "kind": "hill", "axis": "x", "start": 120, "end": 240, "height": 30,
//         "noise": 0.5, "noiseScale": 60, "seed": 3 },
//       { "kind": "pad", "min": [x, z], "max": [x, z], "height": 0, "shoulder": 4, "zone": "gravel" },
//       { "kind": "road", "path": [[x, z], ...], "halfWidth": 4, "height": 0, "shoulder": 6, "zone": "gravel" },
//       { "kind": "channel", "path": [[x, z], ...], "bedHalfWidth": 15, "topHalfWidth": 25,
//         "depth": 6, "blend": 30, "zone": "soil",
//         "wander": 3, "spread": 5, "wanderScale": 45, "seed": 11,   // shaped banks, see Channel
//         "steady": [[x, z, radius], ...] },                          // plain banks there
//       { "kind": "pit", "min": [x, z], "max": [x, z], "floor": -3, "wall": 2, "zone": "gravel" },
//       { "kind": "ramp", "from": [x, z], "to": [x, z], "heights": [0, -3], "halfWidth": 6,
//         "shoulder": 2, "zone": "gravel" } ] }
//
// Heights are metres; pads, roads and ramps set their height exactly inside
// their core so drivable ground has no seams.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace bw::heightmap {

struct Point {
  float x = 0, z = 0;
};

// One shape of the recipe. Apply() reshapes the height at a point; Covers()
// says whether the point lies in the part that takes the feature's zone.
class Feature {
 public:
  virtual ~Feature() = default;
  virtual float Apply(Point p, float height) const = 0;
  virtual bool Covers(Point p) const = 0;
  int zone = -1;  // -1: leaves the zone alone
};

struct Recipe {
  Point origin;
  Point size{100, 100};
  float spacing = 2;
  std::vector<std::string> zones{"ground"};
  std::vector<std::unique_ptr<Feature>> features;
};

struct Grid {
  int columns = 0, rows = 0;   // vertices along x and z
  std::vector<float> heights;  // row by row, rows along +z
  std::vector<int> zones;      // one per cell: (columns - 1) x (rows - 1)
  std::vector<std::string> zoneNames;
};

// False with `error` naming the faulty feature when the recipe is malformed.
bool ParseRecipe(const nlohmann::json& doc, Recipe& recipe, std::string& error);
Grid Bake(const Recipe& recipe);
// The heightmap content file: {"columns", "rows", "heights", "zoneNames", "zones"}.
nlohmann::json ToJson(const Grid& grid);

}  // namespace bw::heightmap
