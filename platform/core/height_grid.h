#pragma once
// Ground heights on a regular grid, row by row (rows along +z), as the
// heightmap content files hold them: {"columns", "rows", "heights"} and,
// optionally, "zones" (one material slot per cell). The drawn ground and
// the solid ground read the same file through this, so they are one surface.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace bw {

struct HeightGrid {
  // Sides beyond this are refused: a grid that size is already 16 MB.
  static constexpr int kMaxSide = 2049;

  int columns = 2, rows = 2;
  std::vector<float> heights;  // columns x rows, unscaled
  std::vector<int> zones;      // (columns - 1) x (rows - 1), 0 where the file has none

  // Reads a heightmap file; false with `error` (the grid is then flat) when
  // the file is missing or not a heightmap.
  bool Read(const std::string& file, std::string& error);
  // Reads a parsed heightmap document; FieldError names the faulty field.
  void ReadGrid(const nlohmann::json& doc);
  // At least 2 x 2, with heights and zones sized to match (zeros added).
  void Fit();

  float at(int column, int row) const { return heights[static_cast<size_t>(row * columns + column)]; }
  // The unscaled height at fractions u (along x) and v (along z) of the
  // grid, clamped into it. Planar per triangle, each cell split along the
  // diagonal from its (+x, -z) corner to its (-x, +z) corner, as the
  // physics heightfield splits it.
  float Sample(float u, float v) const;
};

}  // namespace bw
