#pragma once
// A cylinder collider (wheels, drums, trunks): `height` along local axis
// `direction` (0 x, 1 y, 2 z).
#include "platform/physics/collider.h"

namespace bw {

class CylinderCollider : public Collider {
  BW_COMPONENT(CylinderCollider)
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;

  ShapeBuild BuildShape(const Vec3& scale) const override;
  void LocalBox(Vec3& min, Vec3& max) const override;
  bool ShapeFieldsChanged(bool remember) override;
  float LocalVolume() const override { return 3.14159265f * radius * radius * height; }

 private:
  Vec3 built_{-1.0f};
};

}  // namespace bw
