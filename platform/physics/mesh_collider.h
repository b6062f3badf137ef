#pragma once
// A mesh collider. Convex (the default): the hull of `points`, or of a
// primitive's points when `primitive` names one ("cube", "sphere",
// "cylinder", "capsule", "plane", "quad"), at unit size like the renderer's
// primitives. Not convex: the triangles of `points` indexed by `triangles`
// (three indices each), usable only as static ground.
#include <string>
#include <vector>

#include "platform/physics/collider.h"

class btTriangleMesh;

namespace bw {

class MeshCollider : public Collider {
  BW_COMPONENT(MeshCollider)
 public:
  MeshCollider();  // out of line: the Bullet types are incomplete here
  ~MeshCollider() override;

  bool convex = true;
  std::string primitive;
  std::vector<Vec3> points;
  std::vector<int> triangles;

  ShapeBuild BuildShape(const Vec3& scale) const override;
  void LocalBox(Vec3& min, Vec3& max) const override;
  bool ShapeFieldsChanged(bool remember) override;
  bool staticOnly() const override { return !convex; }
  float LocalVolume() const override;

  // The points the shape is built from (the primitive's, when one is named).
  const std::vector<Vec3>& hullPoints() const;

 private:
  mutable std::vector<Vec3> primitivePoints_;
  mutable std::string primitiveBuiltFor_;
  mutable std::unique_ptr<btTriangleMesh> triangles_;
  std::string builtPrimitive_;
  size_t builtPointsHash_ = 0;
  bool builtConvex_ = true;
  bool built_ = false;
};

}  // namespace bw
