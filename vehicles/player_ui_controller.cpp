/*
 * Shows the panels a vehicle needs by unlocking the names in its two lists. ResetUI starts
 * Initialize, which waits for the dialog manager, takes the panels object from it, then locks
 * everything and unlocks both lists. The other operations share that panels pointer and do nothing
 * while it is null.
 */
#include "vehicles/player_ui_controller.h"

#include "flow/dialog_manager.h"
#include "flow/gameplay_panels.h"
#include "platform/core/field_codec.h"
#include "vehicles/player_controller.h"

namespace bw {

BW_REGISTER_COMPONENT(PlayerUIController)

void PlayerUIController::Describe(TypeBuilder<PlayerUIController>& r) {
  r.field("controlNames", &PlayerUIController::controlNames);
  r.field("craneControlsNames", &PlayerUIController::craneControlsNames);
  r.field("dialogManager", &PlayerUIController::dialogManager);
  r.field("gamplayUIController", &PlayerUIController::gamplayUIController);
  r.op("ResetUI", &PlayerUIController::ResetUI);
  r.op("DeactivateAllUI", &PlayerUIController::DeactivateAllUI);
  r.op("ActivatePlayerUI", &PlayerUIController::ActivatePlayerUI);
  r.op("ActivateCraneUI", &PlayerUIController::ActivateCraneUI);
}

Routine PlayerUIController::Initialize() {
  // The yield follows the assignment, so one more frame passes even after the manager is found; a
  // dialogManager that is already set skips the wait.
  while (!dialogManager) {
    dialogManager = DialogManager::instance;
    co_await NextFrame();
  }
  if (!gamplayUIController) gamplayUIController = dialogManager->m_GamplayUIController;
  PlayerController* roster = FindInParents<PlayerController>(true);
  // Only the current vehicle may touch the panels.
  if (!roster || roster->m_player() != sceneObject()) co_return;
  // Locking must come first, since the two calls after it only unlock and would leave another
  // vehicle's panels showing.
  DeactivateAllUI();
  ActivateRequiredUI(controlNames);
  ActivateRequiredUI(craneControlsNames);
}

void PlayerUIController::ResetUI() { StartRoutine(Initialize()); }

void PlayerUIController::DeactivateAllUI() {
  if (gamplayUIController) gamplayUIController->LockControls(ControlName::none, true);
}

void PlayerUIController::ActivateRequiredUI(const std::vector<ControlName>& controls) {
  if (!gamplayUIController) return;
  for (ControlName name : controls) gamplayUIController->LockControls(name, false);
}

// Adds to whatever is already unlocked; call DeactivateAllUI first to show this list alone.
void PlayerUIController::ActivatePlayerUI() { ActivateRequiredUI(controlNames); }

void PlayerUIController::ActivateCraneUI() { ActivateRequiredUI(craneControlsNames); }

}  // namespace bw
