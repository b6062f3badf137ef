/*
 * Enters a collider in the physics world on activation and takes it out on deactivation; without a
 * world both do nothing. World bounds are built from the box that each shape class returns from
 * LocalBox.
 */
#include "platform/physics/collider.h"

#include <algorithm>

#include "platform/core/field_codec.h"
#include "platform/physics/physics_world.h"

namespace bw {

void PhysicMaterial::Describe(RecordBuilder<PhysicMaterial>& r) {
  r.field("friction", &PhysicMaterial::friction);
  r.field("bounciness", &PhysicMaterial::bounciness);
}

BW_REGISTER_COMPONENT(Collider)
void Collider::Describe(TypeBuilder<Collider>& r) {
  r.field("isTrigger", &Collider::isTrigger);
  r.field("center", &Collider::center);
  r.field("material", &Collider::material);
}

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::OnActivate() {
  if (PhysicsWorld* w = PhysicsWorld::Get()) w->AddCollider(this);
}

void Collider::OnDeactivate() {
  if (PhysicsWorld* w = PhysicsWorld::Get()) w->RemoveCollider(this);
}

Bounds Collider::bounds() const {
  Vec3 lo, hi;
  LocalBox(lo, hi);
  lo += center;
  hi += center;
  const Mat4& m = sceneObject()->localToWorld();
  Bounds b;
  // Starts inside out, so the first corner sets both ends.
  b.min = Vec3(std::numeric_limits<float>::max());
  b.max = Vec3(-std::numeric_limits<float>::max());
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i pick the high x, y and z, so 5 is high x, low y, high z.
    const Vec3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    const Vec3 w(m * Vec4(corner, 1.0f));
    b.min = glm::min(b.min, w);
    b.max = glm::max(b.max, w);
  }
  return b;
}

}  // namespace bw
