/*
 * Supplies the collider base with a box: its Bullet shape, its local bounds and a check for edits
 * to `size`.
 */
#include "platform/physics/box_collider.h"

#include "platform/core/field_codec.h"
#include "platform/physics/bullet_access.h"

namespace bw {

BW_REGISTER_COMPONENT(BoxCollider)
void BoxCollider::Describe(TypeBuilder<BoxCollider>& r) {
  r.base<Collider>();
  r.field("size", &BoxCollider::size);
}

ShapeBuild BoxCollider::BuildShape(const Vec3& scale) const {
  // Bullet takes half extents: size 2 at scale 3 gives 3. The floor keeps a zero size from making
  // a flat box.
  const Vec3 half = glm::max(glm::abs(size) * scale * 0.5f, Vec3(1e-3f));
  return {std::make_unique<btBoxShape>(ToBt(half)), Vec3(0.0f)};
}

void BoxCollider::LocalBox(Vec3& min, Vec3& max) const {
  max = glm::abs(size) * 0.5f;
  min = -max;
}

bool BoxCollider::ShapeFieldsChanged(bool remember) {
  const bool changed = size != builtSize_;
  if (remember) builtSize_ = size;
  return changed;
}

}  // namespace bw
