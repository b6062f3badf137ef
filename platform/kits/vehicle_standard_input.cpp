#include "platform/kits/vehicle_standard_input.h"

#include "platform/input/input.h"
#include "platform/kits/vehicle_controller.h"

namespace bw {

BW_REGISTER_COMPONENT(VehicleStandardInput)

void VehicleStandardInput::Describe(TypeBuilder<VehicleStandardInput>& r) {
  r.field("target", &VehicleStandardInput::target);
  r.field("steerAxis", &VehicleStandardInput::steerAxis);
  r.field("throttleAxis", &VehicleStandardInput::throttleAxis);
  r.field("brakeKey", &VehicleStandardInput::brakeKey);
  r.field("handbrakeKey", &VehicleStandardInput::handbrakeKey);
}

void VehicleStandardInput::Awake() {
  if (!target) target = GetComponentInParent<VehicleController>(true);
}

void VehicleStandardInput::Update() {
  if (!target) return;
  target->steer = Input::GetAxis(steerAxis);
  target->throttle = Input::GetAxis(throttleAxis);
  target->brake = Input::GetKey(brakeKey) ? 1.0f : 0.0f;
  target->handbrake = Input::GetKey(handbrakeKey) ? 1.0f : 0.0f;
}

void VehicleStandardInput::OnDisable() {
  // Handing over to a touch panel: let go of the pedals rather than leave
  // the last key state applied. The panel overwrites them from here on.
  if (!target) return;
  target->steer = 0.0f;
  target->throttle = 0.0f;
  target->brake = 0.0f;
}

}  // namespace bw
