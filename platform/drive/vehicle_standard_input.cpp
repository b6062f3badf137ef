/*
 * Ties one input component to one controller and copies axis readings into it. The target field is
 * the wish and bound_ the machine held now; Bind and LetGo bring the two together. The machine's
 * own driver pointer tells LetGo whether the inputs may still be reset from here.
 */
#include "platform/drive/vehicle_standard_input.h"

#include "platform/core/field_codec.h"
#include "platform/drive/vehicle_controller.h"
#include "platform/input/input.h"

namespace bw {

BW_REGISTER_COMPONENT(VehicleStandardInput)

namespace {
float Pressed(const std::string& axis) { return Input::ReadAxis(axis) > 0.0f ? 1.0f : 0.0f; }
}  // namespace

void VehicleStandardInput::Describe(TypeBuilder<VehicleStandardInput>& r) {
  r.field("target", &VehicleStandardInput::target);
  r.field("steerAxis", &VehicleStandardInput::steerAxis);
  r.field("throttleAxis", &VehicleStandardInput::throttleAxis);
  r.field("brakeAxis", &VehicleStandardInput::brakeAxis);
  r.field("handbrakeAxis", &VehicleStandardInput::handbrakeAxis);
}

void VehicleStandardInput::OnCreate() {
  if (!target) target = FindInParents<VehicleController>(true);
}

void VehicleStandardInput::OnActivate() { Bind(); }

// A target set straight into the field is taken up here.
void VehicleStandardInput::OnFrame() {
  if (bound_.get() != target) Bind();
}

void VehicleStandardInput::OnDeactivate() { LetGo(); }

void VehicleStandardInput::Drive(VehicleController* machine) {
  // Both must match: after a direct write to the field, target already equals machine while bound_
  // still names the old one.
  if (machine == target && machine == bound_.get()) return;
  LetGo();
  target = machine;
  // While disabled, only the target is stored; OnActivate binds it later.
  if (enabledAndActive()) Bind();
}

void VehicleStandardInput::Bind() {
  // LetGo works on bound_, so the old machine is released before bound_ is overwritten.
  if (bound_.get() != target) LetGo();
  bound_.reset(target);
  if (target) target->SetDriver(this);
}

void VehicleStandardInput::Apply() {
  VehicleController* machine = bound_.get();
  if (!machine) return;
  Write(*machine, Input::ReadAxis(steerAxis), Input::ReadAxis(throttleAxis), Pressed(brakeAxis), Pressed(handbrakeAxis));
}

void VehicleStandardInput::LetGo() {
  VehicleController* machine = bound_.get();
  // Cleared before the driver check, so the machine is forgotten even when the return below is
  // taken.
  bound_.reset(nullptr);
  // A machine another input drives by now is its to drive.
  if (!machine || machine->driver() != this) return;
  machine->SetDriver(nullptr);
  Write(*machine, 0.0f, 0.0f, 0.0f, machine->handbrake);
}

// The only place the four inputs are written.
void VehicleStandardInput::Write(VehicleController& machine, float steer, float throttle, float brake,
                                 float handbrake) {
  machine.steer = steer;
  machine.throttle = throttle;
  machine.brake = brake;
  machine.handbrake = handbrake;
}

}  // namespace bw
