/*
 * Turns the panel's widget calls into steer, throttle, brake and handbrake values on the vehicle
 * that the standard input targets. The target is read anew on each call, so the panel follows when
 * it changes. Wheel and tilt steering are polled in OnFrame, while pedal and steering buttons
 * write only when called; their last values are remembered so that WriteHeldInputs can restore
 * them after the keys let go.
 */
#include "vehicles/my_vehicle_ui_controller.h"

#include "flow/scene_controller.h"
#include "platform/core/field_codec.h"
#include "platform/input/input.h"
#include "platform/kits/steering_wheel.h"
#include "platform/kits/vehicle_controller.h"
#include "platform/kits/vehicle_standard_input.h"
#include "vehicles/steering_mode.h"

namespace bw {

BW_REGISTER_COMPONENT(MyVehicleUIController)

namespace {
// A widget that was never assigned counts as hidden.
bool Shown(const SceneObject* o) { return o && o->activeInTree(); }
void Show(SceneObject* o, bool shown) {
  if (o) o->SetActive(shown);
}
}  // namespace

void MyVehicleUIController::Describe(TypeBuilder<MyVehicleUIController>& r) {
  r.field("vehicleStandardInput", &MyVehicleUIController::vehicleStandardInput);
  r.field("steeringWheelScript", &MyVehicleUIController::steeringWheelScript);
  r.field("SteeringWheelUI", &MyVehicleUIController::SteeringWheelUI);
  r.field("SteeringButtonsUI", &MyVehicleUIController::SteeringButtonsUI);
  r.field("ForwardGearUI", &MyVehicleUIController::ForwardGearUI);
  r.field("ReverseGearUI", &MyVehicleUIController::ReverseGearUI);
  r.field("RaceUI", &MyVehicleUIController::RaceUI);
  r.field("GearUI", &MyVehicleUIController::GearUI);
  r.field("isForward", &MyVehicleUIController::isForward);
  r.op("ThrottleInput", &MyVehicleUIController::ThrottleInput);
  r.op("BrakeInput", &MyVehicleUIController::BrakeInput);
  r.op("ButtonSteerInput", &MyVehicleUIController::ButtonSteerInput);
  r.op("ToggleGear", &MyVehicleUIController::ToggleGear);
}

void MyVehicleUIController::OnCreate() {
  if (!vehicleStandardInput) vehicleStandardInput = FindComponent<VehicleStandardInput>();
}

void MyVehicleUIController::OnFirstFrame() {
  m_SceneController = SceneController::instance;
  if (SteeringWheelUI && !steeringWheelScript)
    steeringWheelScript = SteeringWheelUI->FindInChildren<SteeringWheel>(true);
  if (SteeringButtonsUI && m_SceneController)
    MarkSteeringOption(SteeringButtonsUI->parent(), m_SceneController->CurrentSteeringMode);
  // The panel starts in forward gear, whatever isForward was set to before.
  Show(ForwardGearUI, true);
  Show(ReverseGearUI, false);
  isForward = true;
}

void MyVehicleUIController::OnFrame() {
  VehicleController* target = vehicleStandardInput ? vehicleStandardInput->target : nullptr;
  if (!target) return;
  const int mode = m_SceneController ? m_SceneController->CurrentSteeringMode : 0;
  // While the keys steer, the return below keeps the panel from overwriting their value in the
  // same frame. In button mode neither branch further down applies, so the value from
  // ButtonSteerInput stays.
  if (vehicleStandardInput->enabled() && vehicleStandardInput->writesSteer) {
    // The keys steer; the wheel on screen turns with them.
    if (mode == static_cast<int>(SteeringMode::Wheel) && steeringWheelScript && Shown(SteeringWheelUI))
      steeringWheelScript->ShowSteering(target->steer);
    return;
  }
  if (mode == static_cast<int>(SteeringMode::Tilt)) {
    target->steer = Input::acceleration().x;
  } else if (mode == static_cast<int>(SteeringMode::Wheel)) {
    const float maximum = steeringWheelScript ? steeringWheelScript->maximumAngle() : 0.0f;
    // A wheel without a turning range steers straight rather than by NaN.
    const bool usable = Shown(SteeringWheelUI) && maximum > 0.0f;
    // Scales the wheel's angle by its range: 45 out of 180 steers 0.25. A missing wheel script
    // gives a maximum of 0, so usable also guards the pointer here.
    target->steer = usable ? steeringWheelScript->angle / maximum : 0.0f;
  }
}

void MyVehicleUIController::ThrottleInput(int val) {
  // Stored before any check, so a press made without a target or with the pedal hidden is still
  // known to WriteHeldInputs.
  throttleHeld_ = val;
  VehicleController* target = vehicleStandardInput ? vehicleStandardInput->target : nullptr;
  if (!target) return;
  if (!Shown(RaceUI)) {
    target->throttle = 0.0f;
    return;
  }
  // Reverse gear only flips the sign: a held pedal gives 1 in forward and -1 in reverse. The
  // handbrake set by BrakeInput is cleared below, but not when the hidden pedal made the method
  // return early.
  target->throttle = static_cast<float>(isForward ? val : -val);
  target->brake = 0.0f;
  target->handbrake = 0.0f;
}

void MyVehicleUIController::BrakeInput(bool /*isPressed*/) {
  VehicleController* target = vehicleStandardInput ? vehicleStandardInput->target : nullptr;
  if (target) target->handbrake = 1.0f;
}

void MyVehicleUIController::ButtonSteerInput(int val) {
  buttonSteer_ = val;
  VehicleController* target = vehicleStandardInput ? vehicleStandardInput->target : nullptr;
  if (target) target->steer = static_cast<float>(val);
}

void MyVehicleUIController::WriteHeldInputs(bool steer, bool pedals) {
  VehicleController* target = vehicleStandardInput ? vehicleStandardInput->target : nullptr;
  if (!target) return;
  // Wheel and tilt steering write themselves every frame; the buttons do not.
  if (steer) target->steer = static_cast<float>(buttonSteer_);
  if (!pedals) return;
  // Same rule as in ThrottleInput, except that the handbrake is left alone: handing the pedals
  // back must not let go a machine that BrakeInput is holding.
  target->throttle = Shown(RaceUI) ? static_cast<float>(isForward ? throttleHeld_ : -throttleHeld_) : 0.0f;
  target->brake = 0.0f;
}

void MyVehicleUIController::ToggleGear() {
  // Setting false first makes the flip below end in forward. A throttle already written keeps its
  // sign until ThrottleInput or WriteHeldInputs writes it again.
  if (!Shown(GearUI)) isForward = false;
  isForward = !isForward;
  Show(ForwardGearUI, isForward);
  Show(ReverseGearUI, !isForward);
}

}  // namespace bw
