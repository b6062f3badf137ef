/*
 * Compares the roster's current vehicle with the last one aimed at, on activation and on every
 * frame, and moves the panel's input over when they differ.
 */
#include "vehicles/driving_panel_target.h"

#include "platform/core/field_codec.h"
#include "platform/drive/vehicle_controller.h"
#include "platform/drive/vehicle_standard_input.h"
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

void DrivingPanelTarget::OnFrame() { AimAtCurrentVehicle(); }

void DrivingPanelTarget::AimAtCurrentVehicle() {
  GameplayHub* hub = GameplayHub::Live();
  PlayerController* roster = hub ? hub->roster() : nullptr;
  SceneObject* vehicle = roster ? roster->m_player() : nullptr;
  // Without a panel input aimed_ is left alone, so the vehicle still counts as new once an input
  // is set.
  if (vehicle == aimed_ || !panelInput) return;
  aimed_ = vehicle;
  // The widgets let go before Drive changes the controller, while the input is still aimed at the
  // old vehicle.
  if (auto* panel = FindComponent<MyVehicleUIController>()) panel->LetGo();
  panelInput->Drive(vehicle ? vehicle->FindComponent<VehicleController>() : nullptr);
  if (!vehicle) return;
  // The panel's own input is spared in case it sits under the vehicle, as disabling it would leave
  // the panel dead.
  if (auto* own = vehicle->FindInChildren<VehicleStandardInput>(true); own && own != panelInput)
    own->setEnabled(false);
}

}  // namespace bw
