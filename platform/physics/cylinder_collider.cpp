/*
 * Supplies the collider base with a cylinder along one local axis: its Bullet shape, local bounds
 * and a check for edited fields. Sizes are worked out as half extents, with the length on the
 * chosen axis and the radius on the other two.
 */
#include "platform/physics/cylinder_collider.h"

#include <algorithm>

#include "platform/core/field_codec.h"
#include "platform/physics/bullet_access.h"

namespace bw {

BW_REGISTER_COMPONENT(CylinderCollider)
void CylinderCollider::Describe(TypeBuilder<CylinderCollider>& r) {
  r.base<Collider>();
  r.field("radius", &CylinderCollider::radius);
  r.field("height", &CylinderCollider::height);
  r.field("direction", &CylinderCollider::direction);
}

namespace {
// A direction outside 0..2 means y.
int Axis(int direction) { return direction < 0 || direction > 2 ? 1 : direction; }
}  // namespace

ShapeBuild CylinderCollider::BuildShape(const Vec3& scale) const {
  const int axis = Axis(direction);
  Vec3 half = Vec3(std::fabs(radius)) * scale;
  // Replaces the radius the line above put on this axis.
  half[axis] = std::fabs(height) * 0.5f * scale[axis];
  // Bullet's cylinder is round in the two other axes: use the larger radius.
  const int u = (axis + 1) % 3, v = (axis + 2) % 3;
  // For axis 1, u is 2 and v is 0: radius 0.5 at scale (1, 1, 3) gives 1.5 and 0.5, so both become
  // 1.5.
  half[u] = half[v] = std::max(half[u], half[v]);
  half = glm::max(half, Vec3(1e-3f));
  std::unique_ptr<btCollisionShape> shape;
  if (axis == 0) shape = std::make_unique<btCylinderShapeX>(ToBt(half));
  else if (axis == 2) shape = std::make_unique<btCylinderShapeZ>(ToBt(half));
  else shape = std::make_unique<btCylinderShape>(ToBt(half));
  return {std::move(shape), Vec3(0.0f)};
}

void CylinderCollider::LocalBox(Vec3& min, Vec3& max) const {
  const int axis = Axis(direction);
  max = Vec3(std::fabs(radius));
  max[axis] = std::fabs(height) * 0.5f;
  min = -max;
}

bool CylinderCollider::ShapeFieldsChanged(bool remember) {
  const Vec3 now(radius, height, static_cast<float>(direction));
  // built_ starts at -1 in each part, so default fields count as changed until remembered.
  const bool changed = now != built_;
  if (remember) built_ = now;
  return changed;
}

}  // namespace bw
