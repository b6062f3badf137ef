#pragma once
// A box collider: `size` in the object's local units, around `center`.
#include "platform/physics/collider.h"

namespace bw {

class BoxCollider : public Collider {
  BW_COMPONENT(BoxCollider)
 public:
  Vec3 size{1.0f};

  ShapeBuild BuildShape(const Vec3& scale) const override;
  void LocalBox(Vec3& min, Vec3& max) const override;
  bool ShapeFieldsChanged(bool remember) override;
  float LocalVolume() const override { return size.x * size.y * size.z; }

 private:
  Vec3 builtSize_{-1.0f};
};

}  // namespace bw
