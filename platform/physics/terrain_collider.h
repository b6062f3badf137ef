#pragma once
// Static ground from a height grid. The grid covers `size.x` by `size.z`
// from the object's origin towards +x and +z; `heights` holds
// `columns` x `rows` values (row by row, rows along +z), each scaled by
// `size.y`. `heightmap` names a content file (JSON: {"columns", "rows",
// "heights"}) used instead of the inline values. No heights: a flat plane.
#include <string>
#include <vector>

#include "platform/core/height_grid.h"
#include "platform/physics/collider.h"

namespace bw {

class TerrainCollider : public Collider {
  BW_COMPONENT(TerrainCollider)
 public:
  Vec3 size{100.0f, 1.0f, 100.0f};
  int columns = 2;
  int rows = 2;
  std::vector<float> heights;
  std::string heightmap;

  ShapeBuild BuildShape(const Vec3& scale) const override;
  void LocalBox(Vec3& min, Vec3& max) const override;
  bool ShapeFieldsChanged(bool remember) override;
  bool staticOnly() const override { return true; }

  // Ground height (world y) at world x, z, on the triangles the shape is
  // made of; the object's y is added, its rotation ignored.
  float SampleHeight(float worldX, float worldZ) const;

 private:
  void LoadGrid() const;
  mutable HeightGrid grid_;  // the heights the shape reads (Bullet keeps a pointer)
  mutable bool gridLoaded_ = false;
  Vec3 builtSize_{-1.0f};
  size_t builtHash_ = 0;
};

}  // namespace bw
