/*
 * Turns trigger contacts into a running count on the operator found above: a begin adds one and an
 * end takes one away. Both go through the same layer test, against layer numbers looked up at
 * creation, so a contact that was not counted in is not counted out while its layer stays the
 * same.
 */
#include "machines/crane_arm_collision.h"

#include "machines/crane_operator.h"
#include "platform/core/engine.h"
#include "platform/core/field_codec.h"
#include "platform/physics/collider.h"

namespace bw {

BW_REGISTER_COMPONENT(CraneArmCollision)

void CraneArmCollision::Describe(TypeBuilder<CraneArmCollision>& r) {
  r.field("craneOperator", &CraneArmCollision::craneOperator);
}

void CraneArmCollision::OnCreate() {
  if (!craneOperator) craneOperator = FindInParents<CraneOperator>(true);
  // Looked up once: contacts arrive many times a second.
  const Engine& engine = Engine::Get();
  worldLayers_[0] = engine.LayerFromName("WorldCollision");
  worldLayers_[1] = engine.LayerFromName("Ground");
  worldLayers_[2] = engine.LayerFromName("Trees");
}

bool CraneArmCollision::IsWorld(const Collider* other) const {
  if (!other) return false;
  const int layer = other->sceneObject()->layer();
  // Negative entries, such as the initial -1, are skipped and so match no layer.
  for (int world : worldLayers_)
    if (world >= 0 && layer == world) return true;
  return false;
}

void CraneArmCollision::OnTriggerBegin(Collider* other) {
  if (craneOperator && IsWorld(other)) ++craneOperator->noOfCollidingObjects;
}

void CraneArmCollision::OnTriggerEnd(Collider* other) {
  if (craneOperator && IsWorld(other)) --craneOperator->noOfCollidingObjects;
}

}  // namespace bw
