/*
 * Turns trigger contacts into picks and drops for one lifter. SetTaskType chooses which of the two
 * a contact may cause, and pickUpObject, set in Pick and cleared in Drop, tells whether a load is
 * carried. Both paths switch objects on and off instead of moving the load, then report the
 * finished task to the hub.
 */
#include "machines/lifter_controller.h"

#include "game/tags.h"
#include "platform/core/field_codec.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "vehicles/gameplay_hub.h"

namespace bw {

BW_REGISTER_COMPONENT(LifterController)

void LifterController::Describe(TypeBuilder<LifterController>& r) {
  r.field("isPickingTask", &LifterController::isPickingTask_);
  r.field("pickUpObject", &LifterController::pickUpObject);
  r.field("dropAlias", &LifterController::dropAlias);
  r.field("childDropObjects", &LifterController::childDropObjects);
}

void LifterController::SetTaskType(bool _isPickingTask, SceneObject* _dropAlias) {
  isPickingTask_ = _isPickingTask;
  dropAlias = _dropAlias;
}

void LifterController::OnTriggerBegin(Collider* other) {
  if (!other) return;
  SceneObject* touched = other->sceneObject();
  if (isPickingTask_ && !isCarrying() && touched->tag() == Tags::PickUpObject) {
    Pick(touched);
    return;
  }
  if (!isPickingTask_ && isCarrying() && touched->tag() == Tags::ObjectDropArea) Drop();
}

void LifterController::Pick(SceneObject* load) {
  pickUpObject = load;
  load->setTag(Tags::Untagged);
  load->SetActive(false);
  for (SceneObject* shown : childDropObjects)
    if (shown) shown->SetActive(shown == dropAlias);
  Log::Debug("Picked " + load->name());
  EndTask();
}

void LifterController::Drop() {
  for (SceneObject* shown : childDropObjects)
    if (shown) shown->SetActive(false);
  // The alias may itself be listed in childDropObjects, so it is switched on after the loop; the
  // other way round the loop would hide it again.
  if (dropAlias) dropAlias->SetActive(true);
  Log::Debug("Dropped " + pickUpObject->name());
  pickUpObject = nullptr;
  EndTask();
}

void LifterController::EndTask() {
  GameplayHub* hub = GameplayHub::Live();
  if (hub && hub->HasLevels()) hub->TaskComplete(0.0f);
}

}  // namespace bw
