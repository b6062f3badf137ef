#include "machines/arm_movement.h"

#include "machines/arm_steps.h"
#include "machines/tree_cutting_controller.h"
#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(ArmMovement)

void ArmMovement::Describe(TypeBuilder<ArmMovement>& r) {
  r.field("isDrilling", &ArmMovement::isDrilling);
  r.field("isCutting", &ArmMovement::isCutting);
  r.field("armObject", &ArmMovement::armObject);
  r.field("coordinateAxis", &ArmMovement::coordinateAxis);
  r.field("speed", &ArmMovement::speed);
  r.field("minMovementValue", &ArmMovement::minMovementValue);
  r.field("maxMovementValue", &ArmMovement::maxMovementValue);
  r.field("movementSpeed", &ArmMovement::movementSpeed);
}

// Every task starts with the tool off.
void ArmMovement::OnActivate() {
  isDrilling = false;
  isCutting = false;
}

void ArmMovement::OnFrame() {
  if (treeCuttingController) treeCuttingController->SetIsCutting(isCutting);
  if (!isDrilling && !isCutting) return;
  if (!armObject) return;
  const float steps = ArmStepsThisFrame();
  if (SceneObject* head = armObject->parent()) Vibrate(head, steps);
  Spin(steps);
}

namespace {
// The steps' sums land on the band's edges give or take rounding; without
// this slack an edge is sometimes missed and the head overshoots a step.
constexpr float kEdgeSlack = 1e-4f;
}  // namespace

// A machine without a cutter has none. The children are not marked active
// yet while this object wakes, so their own active flags decide.
void ArmMovement::OnCreate() {
  for (TreeCuttingController* cutter : sceneObject()->FindAllInChildren<TreeCuttingController>(true)) {
    if (IsActiveBelow(cutter)) {
      treeCuttingController = cutter;
      return;
    }
  }
}

bool ArmMovement::IsActiveBelow(const Component* c) const {
  if (!c->enabled()) return false;
  for (const SceneObject* o = c->sceneObject(); o && o != sceneObject(); o = o->parent())
    if (!o->ownActive()) return false;
  return true;
}

// The head's pattern is made of whole 1/60 s steps (the step itself swings
// between the band's edges), so a longer frame runs several of them and a
// shorter one waits for a whole step: the same shake per second, in the band.
void ArmMovement::Vibrate(SceneObject* head, float steps) {
  vibrationDue_ += steps;
  for (; vibrationDue_ >= 1.0f; vibrationDue_ -= 1.0f) VibrationStep(head);
}

void ArmMovement::VibrationStep(SceneObject* head) {
  Vec3 local = head->localPosition();
  const float next = local.z + movementValue;
  if (next > maxMovementValue - kEdgeSlack) direction = -1.0f;
  else if (next < minMovementValue + kEdgeSlack) direction = 1.0f;
  movementValue += direction * movementSpeed;
  local.z += movementValue;
  head->setLocalPosition(local);
}

void ArmMovement::Spin(float steps) {
  const int axis = static_cast<int>(coordinateAxis);
  if (axis < 0 || axis > 2) return;
  Vec3 turn(0.0f);
  turn[axis] = speed * steps;
  armObject->Rotate(turn, Axes::Own);
}

}  // namespace bw
