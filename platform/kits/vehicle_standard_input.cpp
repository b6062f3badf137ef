/*
 * Copies named axes and keys into the controller's input fields once a frame, for its next physics
 * step to use. Steering and pedals have separate write flags, and a group that is switched off is
 * left alone on deactivation as well, so another writer can own it.
 */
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
  r.field("writesSteer", &VehicleStandardInput::writesSteer);
  r.field("writesPedals", &VehicleStandardInput::writesPedals);
}

void VehicleStandardInput::OnCreate() {
  if (!target) target = FindInParents<VehicleController>(true);
}

bool VehicleStandardInput::SteerHeld() const { return Input::ReadAxis(steerAxis) != 0.0f; }

// Reads the input directly, so the answer does not depend on the target or on the write flags.
bool VehicleStandardInput::PedalsHeld() const {
  return Input::ReadAxis(throttleAxis) != 0.0f || Input::KeyHeld(brakeKey) || Input::KeyHeld(handbrakeKey);
}

void VehicleStandardInput::OnFrame() {
  if (!target) return;
  if (writesSteer) target->steer = Input::ReadAxis(steerAxis);
  if (!writesPedals) return;
  // Released keys write 0 too, so a pedal value set by other code lasts until the next frame at
  // most while this group is on.
  target->throttle = Input::ReadAxis(throttleAxis);
  target->brake = Input::KeyHeld(brakeKey) ? 1.0f : 0.0f;
  target->handbrake = Input::KeyHeld(handbrakeKey) ? 1.0f : 0.0f;
}

void VehicleStandardInput::OnDeactivate() {
  // Handing over to a touch panel: let go of the pedals rather than leave
  // the last key state applied. The panel overwrites them from here on.
  if (!target) return;
  if (writesSteer) target->steer = 0.0f;
  if (!writesPedals) return;
  target->throttle = 0.0f;
  target->brake = 0.0f;
}

}  // namespace bw
