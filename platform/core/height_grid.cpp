/*
 * Loads ground heights and per-cell zones from a JSON heightmap and interpolates a height at any
 * point. Read passes the parsed document to ReadGrid, then Fit sizes both arrays to the grid.
 * Sample relies on that sizing, so a failed load still ends in Fit, leaving a flat 2 by 2 grid.
 */
#include "platform/core/height_grid.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/field_codec.h"
#include "platform/core/json_file.h"
#include "platform/core/scene_file.h"

namespace bw {

bool HeightGrid::Read(const std::string& file, std::string& error) {
  columns = rows = 2;
  heights.clear();
  zones.clear();
  nlohmann::json doc;
  if (!ReadJsonFile(file, doc, error, FileKind::heightmap)) {
    error += "; using flat ground";
    Fit();
    return false;
  }
  try {
    ReadGrid(doc);
  } catch (const FieldError& e) {
    error = file + ": " + e.reason + "; using flat ground";
    columns = rows = 2;
    heights.clear();
    zones.clear();
    Fit();
    return false;
  }
  Fit();
  return true;
}

void HeightGrid::ReadGrid(const nlohmann::json& doc) {
  if (!doc.is_object() || !doc.contains("columns") || !doc.contains("rows") || !doc.contains("heights"))
    throw FieldError{"a heightmap is {\"columns\", \"rows\", \"heights\"}"};
  int c = 0, r = 0;
  ReadKey(doc, "columns", c, 2, kMaxSide);
  ReadKey(doc, "rows", r, 2, kMaxSide);
  std::vector<float> h;
  ReadKey(doc, "heights", h);
  const size_t cells = static_cast<size_t>(c) * static_cast<size_t>(r);
  if (h.size() > cells)
    throw FieldError{"heights: " + std::to_string(h.size()) + " heights for a grid of " + std::to_string(cells)};
  std::vector<int> z;
  ReadKey(doc, "zones", z);
  // Zones belong to the squares between heights, so a 3 by 3 grid takes at most 4; Fit fills a
  // shorter list with 0.
  if (z.size() > static_cast<size_t>(c - 1) * static_cast<size_t>(r - 1))
    throw FieldError{"zones: more zones than cells"};
  for (int& zone : z) zone = std::max(zone, 0);
  // Assigned only after every check has passed, so a throw leaves the members untouched.
  columns = c;
  rows = r;
  heights = std::move(h);
  zones = std::move(z);
}

void HeightGrid::Fit() {
  columns = std::max(columns, 2);
  rows = std::max(rows, 2);
  heights.resize(static_cast<size_t>(columns) * static_cast<size_t>(rows), 0.0f);
  zones.resize(static_cast<size_t>(columns - 1) * static_cast<size_t>(rows - 1), 0);
}

float HeightGrid::Sample(float u, float v) const {
  const float x = std::clamp(u, 0.0f, 1.0f) * static_cast<float>(columns - 1);
  const float z = std::clamp(v, 0.0f, 1.0f) * static_cast<float>(rows - 1);
  // At u = 1 with 5 columns x is 4, but i stops at 3 with fx = 1, keeping i + 1 inside the grid.
  const int i = std::min(static_cast<int>(x), columns - 2);
  const int j = std::min(static_cast<int>(z), rows - 2);
  const float fx = x - static_cast<float>(i), fz = z - static_cast<float>(j);
  const float a = at(i, j), b = at(i + 1, j), c = at(i, j + 1), d = at(i + 1, j + 1);
  // Each square is two flat triangles meeting along the b to c diagonal, where both formulas
  // agree.
  return fx + fz <= 1.0f ? a + (b - a) * fx + (c - a) * fz : d + (c - d) * (1 - fx) + (b - d) * (1 - fz);
}

}  // namespace bw
