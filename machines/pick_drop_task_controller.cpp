/*
 * Marks a task's loads while the task object is active and passes the pick or drop setting to the
 * machines. Activation tags the loads at once, then a routine waits on the PlayerConfig found in
 * OnCreate before it goes through the roster. Deactivation takes the tag off again.
 */
#include "machines/pick_drop_task_controller.h"

#include "game/tags.h"
#include "machines/set_pick_drop.h"
#include "platform/core/field_codec.h"
#include "vehicles/gameplay_hub.h"
#include "vehicles/player_config.h"
#include "vehicles/player_controller.h"

namespace bw {

BW_REGISTER_COMPONENT(PickDropTaskController)

void PickDropTaskController::Describe(TypeBuilder<PickDropTaskController>& r) {
  r.field("shouldPick", &PickDropTaskController::shouldPick);
  r.field("taskObject", &PickDropTaskController::taskObject);
  r.field("taskObjectParent", &PickDropTaskController::taskObjectParent);
  r.field("taskDropAlias", &PickDropTaskController::taskDropAlias);
  r.op("SetTag", &PickDropTaskController::SetTag);
}

void PickDropTaskController::OnCreate() { playerConfig = FindComponent<PlayerConfig>(); }

void PickDropTaskController::OnActivate() { StartRoutine(Initialize()); }

void PickDropTaskController::OnDeactivate() { SetTag(Tags::Untagged); }

void PickDropTaskController::SetTag(const std::string& tagName) {
  if (taskObjectParent)
    for (int i = 0; i < taskObjectParent->childCount(); ++i) taskObjectParent->child(i)->setTag(tagName);
  if (taskObject) taskObject->setTag(tagName);
}

Routine PickDropTaskController::Initialize() {
  SetTag(Tags::PickUpObject);
  // Tagging comes before this wait, so the loads are marked even while the player is still being
  // set up. With no PlayerConfig found the condition stays false and the machines are not told.
  co_await WaitUntilOrNow([this] { return playerConfig && playerConfig->hasPlayerInitialized; });
  TellTheMachines();
}

void PickDropTaskController::TellTheMachines() {
  const GameplayHub* hub = GameplayHub::Live();
  if (!hub || !hub->roster()) return;
  for (SetPickDrop* machine : hub->roster()->sceneObject()->FindAllInChildren<SetPickDrop>(true))
    machine->SetTaskType(shouldPick, taskDropAlias);
}

}  // namespace bw
