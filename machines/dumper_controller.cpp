/*
 * Keeps the truck's load as the local z scale of one soil object, which it shares with the
 * animation controller found below it at creation. LockSoilInsideDumper writes that scale and Load
 * reads it back, so soil poured out by the animation lowers the reported load without further
 * calls. With no soil object, writes are ignored and the load reads 0.
 */
#include "machines/dumper_controller.h"

#include "machines/dumper_animation_controller.h"
#include "platform/core/field_codec.h"
#include "vehicles/off_screen_pointer_item.h"

namespace bw {

BW_REGISTER_COMPONENT(DumperController)

void DumperController::Describe(TypeBuilder<DumperController>& r) {
  r.field("DumperStonesArea", &DumperController::DumperStonesArea);
  r.field("SoilInsideDumper", &DumperController::SoilInsideDumper);
  r.field("dumperAnimationController", &DumperController::dumperAnimationController);
  r.op("SetTaskType", &DumperController::SetTaskType);
  r.op("LockSoilInsideDumper", &DumperController::LockSoilInsideDumper);
}

void DumperController::OnCreate() {
  dumperAnimationController = FindInChildren<DumperAnimationController>(true);
  if (dumperAnimationController) SoilInsideDumper = dumperAnimationController->dumperSoilParent;
}

void DumperController::SetTaskType(bool _isPickingTask) {
  if (DumperStonesArea) DumperStonesArea->SetActive(!_isPickingTask);
  if (OffScreenPointerItem* pointer = FindComponent<OffScreenPointerItem>()) pointer->setEnabled(!_isPickingTask);
}

void DumperController::LockSoilInsideDumper(int maxIndex) {
  if (!SoilInsideDumper) return;
  const Vec3 scale = SoilInsideDumper->localScale();
  // Only z carries the load, so x and y are kept. A maxIndex of 2 gives a fill level of 3.
  SoilInsideDumper->setLocalScale(Vec3(scale.x, scale.y, static_cast<float>(maxIndex + 1)));
}

float DumperController::Load() const { return SoilInsideDumper ? SoilInsideDumper->localScale().z : 0.0f; }

}  // namespace bw
