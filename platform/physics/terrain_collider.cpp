/*
 * Builds a Bullet heightfield from a height grid and answers height queries from the same grid.
 * The grid comes from the inline fields or a content file, and is cached in `grid_`. BuildShape
 * reloads it each time, while LocalBox and SampleHeight load it when it is not marked as loaded.
 * Remembering the fields in ShapeFieldsChanged clears that mark.
 */
#include "platform/physics/terrain_collider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "platform/core/app.h"
#include "platform/core/field_codec.h"
#include "platform/core/height_grid.h"
#include "platform/core/json_file.h"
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
  if (heightmap.empty()) {
    grid_.columns = columns;
    grid_.rows = rows;
    grid_.heights = heights;
    grid_.zones.clear();
    grid_.Fit();
    return;
  }
  std::string error;
  if (!StaysInContent(heightmap)) App::RefuseContent("heightmap '" + heightmap + "' is outside the content folder");
  else if (!grid_.Read(App::ContentPath(heightmap), error)) App::RefuseContent(error);
}

ShapeBuild TerrainCollider::BuildShape(const Vec3& scale) const {
  LoadGrid();
  const auto [lo, hi] = std::minmax_element(grid_.heights.begin(), grid_.heights.end());
  const float minH = *lo, maxH = *hi;
  // The shape reads the heights through this pointer without copying them, so `grid_` must outlive
  // it.
  auto shape = std::make_unique<btHeightfieldTerrainShape>(grid_.columns, grid_.rows, grid_.heights.data(), minH,
                                                           maxH, 1, false);
  const Vec3 world = glm::abs(size) * scale;
  // Bullet spaces samples one unit apart, and n samples span n - 1 cells: 101 columns over 100
  // units give a cell of 1, and 2 columns give one cell of 100.
  shape->setLocalScaling(btVector3(world.x / static_cast<float>(grid_.columns - 1), world.y,
                                   world.z / static_cast<float>(grid_.rows - 1)));
  // Bullet centres the grid on its box; ours starts at the object's origin.
  const Vec3 offset(world.x * 0.5f, (minH + maxH) * 0.5f * world.y, world.z * 0.5f);
  // For a 100 by 100 grid with heights 0 to 4 and `size.y` 2, at scale 1, the offset is (50, 4,
  // 50).
  return {std::move(shape), offset};
}

void TerrainCollider::LocalBox(Vec3& min, Vec3& max) const {
  if (!gridLoaded_) LoadGrid();
  const auto [lo, hi] = std::minmax_element(grid_.heights.begin(), grid_.heights.end());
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
  const Vec3 origin = sceneObject()->position();
  // Turns the world position into a fraction of the grid: with the origin at x 10 and size 100,
  // world x 30 gives u = 0.2. The floor avoids dividing by zero.
  const float u = (worldX - origin.x) / std::max(size.x, 1e-6f), v = (worldZ - origin.z) / std::max(size.z, 1e-6f);
  return origin.y + grid_.Sample(u, v) * size.y;
}

}  // namespace bw
