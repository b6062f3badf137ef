#include "platform/kits/vehicle_standard_input.h"

#include "platform/core/field_codec.h"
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

void VehicleStandardInput::OnCreate() {
  if (!target) target = FindInParents<VehicleController>(true);
}

void VehicleStandardInput::OnFrame() {
  if (!target) return;
  target->steer = Input::ReadAxis(steerAxis);
  target->throttle = Input::ReadAxis(throttleAxis);
  target->brake = Input::KeyHeld(brakeKey) ? 1.0f : 0.0f;
  target->handbrake = Input::KeyHeld(handbrakeKey) ? 1.0f : 0.0f;
}

void VehicleStandardInput::OnDeactivate() {
  // Handing over to a touch panel: let go of the pedals rather than leave
  // the last key state applied. The panel overwrites them from here on.
  if (!target) return;
  target->steer = 0.0f;
  target->throttle = 0.0f;
  target->brake = 0.0f;
}

}  // namespace bw
