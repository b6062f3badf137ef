#include "platform/core/height_grid.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/field_codec.h"
#include "platform/core/scene_file.h"

namespace bw {

bool HeightGrid::Read(const std::string& file, std::string& error) {
  columns = rows = 2;
  heights.clear();
  zones.clear();
  std::string text;
  if (!ReadTextFile(file, text)) {
    error = file + ": cannot read the heightmap; using flat ground";
    Fit();
    return false;
  }
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object() || doc.value("columns", 0) < 2 || doc.value("rows", 0) < 2 || !doc.contains("heights") ||
      !doc["heights"].is_array()) {
    error = file + ": a heightmap is {\"columns\", \"rows\", \"heights\"}; using flat ground";
    Fit();
    return false;
  }
  columns = doc["columns"].get<int>();
  rows = doc["rows"].get<int>();
  heights.reserve(doc["heights"].size());
  for (const auto& h : doc["heights"]) heights.push_back(h.is_number() ? h.get<float>() : 0.0f);
  if (doc.contains("zones") && doc["zones"].is_array())
    for (const auto& z : doc["zones"]) zones.push_back(z.is_number_integer() ? std::max(z.get<int>(), 0) : 0);
  Fit();
  return true;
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
  const int i = std::min(static_cast<int>(x), columns - 2);
  const int j = std::min(static_cast<int>(z), rows - 2);
  const float fx = x - static_cast<float>(i), fz = z - static_cast<float>(j);
  const float a = at(i, j), b = at(i + 1, j), c = at(i, j + 1), d = at(i + 1, j + 1);
  return fx + fz <= 1.0f ? a + (b - a) * fx + (c - a) * fz : d + (c - d) * (1 - fx) + (b - d) * (1 - fz);
}

}  // namespace bw
