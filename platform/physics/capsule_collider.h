#pragma once
// A capsule collider: `height` is the full length including both caps,
// along local axis `direction` (0 x, 1 y, 2 z).
#include "platform/physics/collider.h"

namespace bw {

class CapsuleCollider : public Collider {
  BW_COMPONENT(CapsuleCollider)
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;

  ShapeBuild BuildShape(const Vec3& scale) const override;
  void LocalBox(Vec3& min, Vec3& max) const override;
  bool ShapeFieldsChanged(bool remember) override;
  float LocalVolume() const override;

 private:
  Vec3 built_{-1.0f};
};

}  // namespace bw
