#include "platform/physics/terrain_collider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "platform/core/app.h"
#include "platform/core/log.h"
#include "platform/core/scene_file.h"
#include "platform/physics/bullet_access.h"

namespace bw {

BW_REGISTER_COMPONENT(TerrainCollider)
void TerrainCollider::Describe(TypeBuilder<TerrainCollider>& r) {
  r.base<Collider>();
  r.field("size", &TerrainCollider::size);
  r.field("columns", &TerrainCollider::columns);
  r.field("rows", &TerrainCollider::rows);
  r.field("heights", &TerrainCollider::heights);
  r.field("heightmap", &TerrainCollider::heightmap);
}

void TerrainCollider::LoadGrid() const {
  gridLoaded_ = true;
  grid_.clear();
  gridColumns_ = columns;
  gridRows_ = rows;
  if (!heightmap.empty()) {
    const std::string file = App::ContentPath(heightmap);
    std::string text;
    Json doc;
    if (ReadTextFile(file, text)) doc = Json::parse(text, nullptr, false);
    if (doc.is_object() && doc.value("columns", 0) >= 2 && doc.value("rows", 0) >= 2 && doc.contains("heights") &&
        doc["heights"].is_array()) {
      gridColumns_ = doc["columns"].get<int>();
      gridRows_ = doc["rows"].get<int>();
      for (const Json& h : doc["heights"]) grid_.push_back(h.is_number() ? h.get<float>() : 0.0f);
    } else {
      Log::Error(file + ": a heightmap is {\"columns\", \"rows\", \"heights\"}; using flat ground");
    }
  } else {
    grid_ = heights;
  }
  gridColumns_ = std::max(gridColumns_, 2);
  gridRows_ = std::max(gridRows_, 2);
  grid_.resize(static_cast<size_t>(gridColumns_) * static_cast<size_t>(gridRows_), 0.0f);
}

ShapeBuild TerrainCollider::BuildShape(const Vec3& scale) const {
  LoadGrid();
  const auto [lo, hi] = std::minmax_element(grid_.begin(), grid_.end());
  const float minH = *lo, maxH = *hi;
  auto shape = std::make_unique<btHeightfieldTerrainShape>(gridColumns_, gridRows_, grid_.data(), minH, maxH, 1,
                                                           false);
  const Vec3 world = glm::abs(size) * scale;
  shape->setLocalScaling(btVector3(world.x / static_cast<float>(gridColumns_ - 1), world.y,
                                   world.z / static_cast<float>(gridRows_ - 1)));
  // Bullet centres the grid on its box; ours starts at the object's origin.
  const Vec3 offset(world.x * 0.5f, (minH + maxH) * 0.5f * world.y, world.z * 0.5f);
  return {std::move(shape), offset};
}

void TerrainCollider::LocalBox(Vec3& min, Vec3& max) const {
  if (!gridLoaded_) LoadGrid();
  const auto [lo, hi] = std::minmax_element(grid_.begin(), grid_.end());
  min = Vec3(0.0f, *lo * size.y, 0.0f);
  max = Vec3(size.x, *hi * size.y, size.z);
}

bool TerrainCollider::ShapeFieldsChanged(bool remember) {
  const size_t print = std::hash<std::string>()(heightmap) ^ (heights.size() * 31u + static_cast<size_t>(columns) * 7u +
                                                             static_cast<size_t>(rows));
  const bool changed = size != builtSize_ || print != builtHash_;
  if (remember) {
    builtSize_ = size;
    builtHash_ = print;
    gridLoaded_ = false;
  }
  return changed;
}

float TerrainCollider::SampleHeight(float worldX, float worldZ) const {
  if (!gridLoaded_) LoadGrid();
  const Vec3 origin = gameObject()->position();
  const float u = std::clamp((worldX - origin.x) / std::max(size.x, 1e-6f), 0.0f, 1.0f) *
                  static_cast<float>(gridColumns_ - 1);
  const float v = std::clamp((worldZ - origin.z) / std::max(size.z, 1e-6f), 0.0f, 1.0f) *
                  static_cast<float>(gridRows_ - 1);
  const int x0 = std::min(static_cast<int>(u), gridColumns_ - 2);
  const int z0 = std::min(static_cast<int>(v), gridRows_ - 2);
  const float fx = u - static_cast<float>(x0), fz = v - static_cast<float>(z0);
  auto at = [this](int x, int z) { return grid_[static_cast<size_t>(z * gridColumns_ + x)]; };
  // Planar per triangle, split like Bullet's heightfield: along the diagonal
  // from the cell's (+x, -z) corner to its (-x, +z) corner.
  const float a = at(x0, z0), b = at(x0 + 1, z0), c = at(x0, z0 + 1), d = at(x0 + 1, z0 + 1);
  const float h = fx + fz <= 1.0f ? a + (b - a) * fx + (c - a) * fz : d + (c - d) * (1 - fx) + (b - d) * (1 - fz);
  return origin.y + h * size.y;
}

}  // namespace bw
