/*
 * Turns widget events and the current steering mode into values on the virtual axes that
 * vehicleStandardInput names. Pedal, brake and steering buttons write their axis once, when
 * called, while OnFrame rewrites the steer axis every frame in tilt and wheel mode. ToggleGear and
 * ThrottleInput share isForward, which gives the throttle its sign. Without a target machine the
 * widget calls and the frame update write nothing; LetGo needs only the standard input.
 */
#include "vehicles/my_vehicle_ui_controller.h"

#include "flow/scene_controller.h"
#include "platform/core/field_codec.h"
#include "platform/drive/vehicle_standard_input.h"
#include "platform/hud/steering_wheel.h"
#include "platform/input/input.h"
#include "vehicles/steering_mode.h"

namespace bw {

BW_REGISTER_COMPONENT(MyVehicleUIController)

namespace {
// A null object counts as hidden, so an unset RaceUI gives no throttle and an unset GearUI keeps
// the gear in forward.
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
  Show(ForwardGearUI, true);
  Show(ReverseGearUI, false);
  // Set together with the two gear objects, so flag and display agree at the start whatever value
  // the field was loaded with.
  isForward = true;
}

// A non-null result also proves that vehicleStandardInput is set, which is why callers use it
// without a check of their own.
VehicleController* MyVehicleUIController::Target() const {
  return vehicleStandardInput ? vehicleStandardInput->target : nullptr;
}

// Uses vehicleStandardInput unchecked: call it only after Target() or a direct null test has
// passed.
void MyVehicleUIController::PutSteer(float steer) const {
  Input::SetVirtualAxis(vehicleStandardInput->steerAxis, steer);
}

void MyVehicleUIController::OnFrame() {
  if (!Target()) return;
  // In a mode other than Tilt or Wheel nothing is written here, so the last value from
  // ButtonSteerInput stays on the axis.
  const int mode = m_SceneController ? m_SceneController->CurrentSteeringMode : 0;
  if (mode == static_cast<int>(SteeringMode::Tilt)) PutSteer(Input::acceleration().x);
  else if (mode == static_cast<int>(SteeringMode::Wheel)) SteerByWheel();
}

// The keys take the wheel when they steer while no finger holds it, and keep
// it until a finger takes hold; the wheel turns with them meanwhile.
void MyVehicleUIController::SteerByWheel() {
  // A missing wheel script gives 0 and so leaves through the test below, which keeps the later
  // uses of the pointer valid.
  const float maximum = steeringWheelScript ? steeringWheelScript->maximumAngle() : 0.0f;
  // A wheel without a turning range steers straight rather than by NaN.
  if (!Shown(SteeringWheelUI) || maximum <= 0.0f) {
    // Written rather than skipped, so that the last wheel angle does not stay on the axis.
    PutSteer(0.0f);
    return;
  }
  const float keys = Input::ReadBoundAxis(vehicleStandardInput->steerAxis);
  // The finger is tested first and wins when both act in one frame. With neither, the flag keeps
  // its value: a wheel just released by a finger still steers by its angle.
  if (steeringWheelScript->held()) keysOnWheel_ = false;
  else if (keys != 0.0f) keysOnWheel_ = true;
  if (keysOnWheel_) {
    steeringWheelScript->ShowSteering(keys);
    // The keys already act on this axis through the standard input, so the wheel must not add its
    // own angle.
    PutSteer(0.0f);
    return;
  }
  // Scales the angle by its range: -50 degrees on a wheel with a maximum of 200 gives -0.25.
  PutSteer(steeringWheelScript->angle / maximum);
}

void MyVehicleUIController::ThrottleInput(int val) {
  if (!Target()) return;
  if (!Shown(RaceUI)) {
    // This path returns before the handbrake line, so a hidden pedal cannot release the brake.
    Input::SetVirtualAxis(vehicleStandardInput->throttleAxis, 0.0f);
    return;
  }
  // The gear is read only at this call: val 1 in reverse puts -1, and a later gear change does not
  // alter it until the pedal calls again.
  Input::SetVirtualAxis(vehicleStandardInput->throttleAxis, static_cast<float>(isForward ? val : -val));
  Input::SetVirtualAxis(vehicleStandardInput->handbrakeAxis, 0.0f);
}

void MyVehicleUIController::BrakeInput(bool /*isPressed*/) {
  if (Target()) Input::SetVirtualAxis(vehicleStandardInput->handbrakeAxis, 1.0f);
}

void MyVehicleUIController::ButtonSteerInput(int val) {
  if (Target()) PutSteer(static_cast<float>(val));
}

// Tests the standard input rather than Target(), so the axes are cleared even when no machine is
// attached. The gear is left as it is.
void MyVehicleUIController::LetGo() {
  keysOnWheel_ = false;
  if (!vehicleStandardInput) return;
  PutSteer(0.0f);
  Input::SetVirtualAxis(vehicleStandardInput->throttleAxis, 0.0f);
  Input::SetVirtualAxis(vehicleStandardInput->handbrakeAxis, 0.0f);
}

void MyVehicleUIController::ToggleGear() {
  // Forcing reverse first makes the flip below land on forward, and the two gear objects are still
  // refreshed.
  if (!Shown(GearUI)) isForward = false;
  isForward = !isForward;
  Show(ForwardGearUI, isForward);
  Show(ReverseGearUI, !isForward);
}

}  // namespace bw
