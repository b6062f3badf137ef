#include "vehicles/driving_panel_target.h"

#include "platform/core/field_codec.h"
#include "platform/input/input.h"
#include "platform/kits/vehicle_controller.h"
#include "platform/kits/vehicle_standard_input.h"
#include "platform/ui/ui_system.h"
#include "vehicles/gameplay_hub.h"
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
  if (!panelInput->enabled() && KeyboardDriving()) panelInput->setEnabled(true);
  else if (panelInput->enabled() && PanelTouched()) panelInput->setEnabled(false);
}

void DrivingPanelTarget::AimAtCurrentVehicle() {
  GameplayHub* hub = GameplayHub::live;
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

bool DrivingPanelTarget::KeyboardDriving() const {
  // The panel's widgets write the controller directly, not these axes, so
  // anything on them comes from keys or a stick.
  return Input::ReadAxis(panelInput->steerAxis) != 0.0f || Input::ReadAxis(panelInput->throttleAxis) != 0.0f ||
         Input::KeyHeld(panelInput->brakeKey) || Input::KeyHeld(panelInput->handbrakeKey);
}

bool DrivingPanelTarget::PanelTouched() const {
  const UiSystem* ui = UiSystem::Get();
  return ui && ui->AnyPointerHolds(sceneObject());
}

}  // namespace bw
