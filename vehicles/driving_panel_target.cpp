#include "vehicles/driving_panel_target.h"

#include "platform/core/field_codec.h"
#include "platform/kits/vehicle_controller.h"
#include "platform/kits/vehicle_standard_input.h"
#include "platform/ui/ui_system.h"
#include "vehicles/gameplay_hub.h"
#include "vehicles/my_vehicle_ui_controller.h"
#include "vehicles/player_controller.h"

namespace bw {

BW_REGISTER_COMPONENT(DrivingPanelTarget)

void DrivingPanelTarget::Describe(TypeBuilder<DrivingPanelTarget>& r) {
  r.field("panelInput", &DrivingPanelTarget::panelInput);
}

void DrivingPanelTarget::OnCreate() {
  if (!panelInput) panelInput = FindComponent<VehicleStandardInput>();
}

void DrivingPanelTarget::OnActivate() { AimAtCurrentVehicle(); }

void DrivingPanelTarget::OnFrame() {
  AimAtCurrentVehicle();
  if (!panelInput || !panelInput->target) return;
  const bool touched = PanelTouched();
  const bool keysSteer = panelInput->enabled() && panelInput->writesSteer;
  const bool keysPedals = panelInput->enabled() && panelInput->writesPedals;
  HandToKeys(panelInput->SteerHeld() || (keysSteer && !touched), panelInput->PedalsHeld() || (keysPedals && !touched));
}

void DrivingPanelTarget::HandToKeys(bool steer, bool pedals) {
  const bool steerBack = panelInput->enabled() && panelInput->writesSteer && !steer;
  const bool pedalsBack = panelInput->enabled() && panelInput->writesPedals && !pedals;
  panelInput->writesSteer = steer;
  panelInput->writesPedals = pedals;
  if (panelInput->enabled() != (steer || pedals)) panelInput->setEnabled(steer || pedals);
  if (!steerBack && !pedalsBack) return;
  // What goes back to the panel takes what its widgets hold now: a key let
  // go this frame leaves no stale value, and a press of this frame stands.
  if (auto* panel = FindComponent<MyVehicleUIController>()) {
    panel->WriteHeldInputs(steerBack, pedalsBack);
    return;
  }
  VehicleController* target = panelInput->target;
  if (steerBack) target->steer = 0.0f;
  if (pedalsBack) target->throttle = target->brake = 0.0f;
}

void DrivingPanelTarget::AimAtCurrentVehicle() {
  GameplayHub* hub = GameplayHub::Live();
  PlayerController* roster = hub ? hub->roster() : nullptr;
  SceneObject* vehicle = roster ? roster->m_player() : nullptr;
  if (vehicle == aimed_ || !panelInput) return;
  aimed_ = vehicle;
  VehicleController* controller = vehicle ? vehicle->FindComponent<VehicleController>() : nullptr;
  if (panelInput->enabled()) panelInput->setEnabled(false);  // lets go of the old machine's pedals
  panelInput->target = controller;
  if (!vehicle) return;
  // The machine's own keyboard input would overwrite the panel every frame.
  if (auto* own = vehicle->FindInChildren<VehicleStandardInput>(true); own && own != panelInput)
    own->setEnabled(false);
}

bool DrivingPanelTarget::PanelTouched() const {
  const UiSystem* ui = UiSystem::Get();
  return ui && ui->AnyPointerHolds(sceneObject());
}

}  // namespace bw
