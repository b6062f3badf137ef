#pragma once
// A sphere collider; a non-uniform scale uses its largest axis.
#include "platform/physics/collider.h"

namespace bw {

class SphereCollider : public Collider {
  BW_COMPONENT(SphereCollider)
 public:
  float radius = 0.5f;

  ShapeBuild BuildShape(const Vec3& scale) const override;
  void LocalBox(Vec3& min, Vec3& max) const override;
  bool ShapeFieldsChanged(bool remember) override;
  float LocalVolume() const override { return 4.18879f * radius * radius * radius; }

 private:
  float builtRadius_ = -1.0f;
};

}  // namespace bw
