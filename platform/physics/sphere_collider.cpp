/*
 * Supplies the sphere's Bullet shape, its unscaled local box and a check for a changed radius.
 */
#include "platform/physics/sphere_collider.h"

#include <algorithm>

#include "platform/core/field_codec.h"
#include "platform/physics/bullet_access.h"

namespace bw {

BW_REGISTER_COMPONENT(SphereCollider)
void SphereCollider::Describe(TypeBuilder<SphereCollider>& r) {
  r.base<Collider>();
  r.field("radius", &SphereCollider::radius);
}

ShapeBuild SphereCollider::BuildShape(const Vec3& scale) const {
  const float s = std::max({scale.x, scale.y, scale.z});
  // A negative radius counts by its size and tiny ones are raised to 0.001: radius -0.5 at scale
  // (1, 2, 1) gives a sphere of radius 1.
  return {std::make_unique<btSphereShape>(std::max(std::fabs(radius) * s, 1e-3f)), Vec3(0.0f)};
}

void SphereCollider::LocalBox(Vec3& min, Vec3& max) const {
  max = Vec3(std::fabs(radius));
  min = -max;
}

bool SphereCollider::ShapeFieldsChanged(bool remember) {
  const bool changed = radius != builtRadius_;
  if (remember) builtRadius_ = radius;
  return changed;
}

}  // namespace bw
