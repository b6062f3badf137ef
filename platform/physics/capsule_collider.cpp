/*
 * Supplies the collider base with a capsule along one local axis: its Bullet shape, local bounds,
 * volume and a check for edited fields. Negative sizes count as positive, and a height below the
 * diameter gives a sphere.
 */
#include "platform/physics/capsule_collider.h"

#include <algorithm>

#include "platform/core/field_codec.h"
#include "platform/physics/bullet_access.h"

namespace bw {

BW_REGISTER_COMPONENT(CapsuleCollider)
void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& r) {
  r.base<Collider>();
  r.field("radius", &CapsuleCollider::radius);
  r.field("height", &CapsuleCollider::height);
  r.field("direction", &CapsuleCollider::direction);
}

namespace {
// A direction outside 0..2 falls back to y, which also keeps the vector indexing below in range.
int Axis(int direction) { return direction < 0 || direction > 2 ? 1 : direction; }
// Radius scale: the larger of the two axes across the capsule.
float AcrossScale(const Vec3& scale, int axis) {
  return axis == 0 ? std::max(scale.y, scale.z) : axis == 1 ? std::max(scale.x, scale.z) : std::max(scale.x, scale.y);
}
}  // namespace

ShapeBuild CapsuleCollider::BuildShape(const Vec3& scale) const {
  const int axis = Axis(direction);
  const float r = std::max(std::fabs(radius) * AcrossScale(scale, axis), 1e-3f);
  // Bullet wants only the length between the cap centres. The default fields at scale 1 give 2 - 2
  // * 0.5 = 1.
  const float straight = std::max(std::fabs(height) * scale[axis] - 2.0f * r, 0.0f);
  std::unique_ptr<btCollisionShape> shape;
  if (axis == 0) shape = std::make_unique<btCapsuleShapeX>(r, straight);
  else if (axis == 2) shape = std::make_unique<btCapsuleShapeZ>(r, straight);
  else shape = std::make_unique<btCapsuleShape>(r, straight);
  return {std::move(shape), Vec3(0.0f)};
}

void CapsuleCollider::LocalBox(Vec3& min, Vec3& max) const {
  const int axis = Axis(direction);
  max = Vec3(std::fabs(radius));
  max[axis] = std::max(std::fabs(height) * 0.5f, std::fabs(radius));
  min = -max;
}

bool CapsuleCollider::ShapeFieldsChanged(bool remember) {
  const Vec3 now(radius, height, static_cast<float>(direction));
  // built_ starts at -1 in each part, so default fields count as changed until they are
  // remembered.
  const bool changed = now != built_;
  if (remember) built_ = now;
  return changed;
}

float CapsuleCollider::LocalVolume() const {
  const float r = std::fabs(radius);
  const float straight = std::max(std::fabs(height) - 2.0f * r, 0.0f);
  // A cylinder plus two caps that together make one sphere (4.18879 is 4/3 pi). The defaults give
  // about 0.785 + 0.524 = 1.309.
  return 3.14159265f * r * r * straight + 4.18879f * r * r * r;
}

}  // namespace bw
