#pragma once
// The driving panel's side of a wheeled machine: the pedal, brake, gear and
// steering widgets call in here, and it writes the four inputs of the
// machine's controller (the target of the standard input beside it, which
// writes what the keys drive). Wheel and tilt steering are written every
// frame unless the keys steer, and then the wheel turns to show the keys'
// steering; the steering buttons write their own value.
//
//   { "type": "MyVehicleUIController", "SteeringWheelUI": "/Canvas/.../Wheel",
//     "SteeringButtonsUI": "/Canvas/.../Buttons", "RaceUI": "...", "GearUI": "...",
//     "ForwardGearUI": "...", "ReverseGearUI": "..." }
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class SceneController;
class SteeringWheel;
class VehicleStandardInput;

class MyVehicleUIController : public Component {
  BW_COMPONENT(MyVehicleUIController)
 public:
  VehicleStandardInput* vehicleStandardInput = nullptr;
  SceneController* m_SceneController = nullptr;
  SteeringWheel* steeringWheelScript = nullptr;
  SceneObject* SteeringWheelUI = nullptr;
  // Its parent holds the three steering controls in SteeringMode order.
  SceneObject* SteeringButtonsUI = nullptr;
  SceneObject* ForwardGearUI = nullptr;
  SceneObject* ReverseGearUI = nullptr;
  SceneObject* RaceUI = nullptr;  // the pedal; throttle counts only while it is shown
  SceneObject* GearUI = nullptr;
  bool isForward = true;

  // 1 while the pedal is held, 0 when released.
  void ThrottleInput(int val);
  // Press and release alike hold the machine: the handbrake stays on until
  // the pedal is pressed again.
  void BrakeInput(bool isPressed);
  // -1 or 1 while a steering button is held, 0 when released.
  void ButtonSteerInput(int val);
  // Flips the gear; with the gear toggle hidden it always ends in forward.
  void ToggleGear();
  // The keys hand the steering or the pedals back: writes what the panel's
  // widgets hold now (a steering button, the pedal) into those inputs.
  void WriteHeldInputs(bool steer, bool pedals);

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  int throttleHeld_ = 0;  // the pedal's last press (1) or release (0)
  int buttonSteer_ = 0;   // the steering buttons' last value
};

}  // namespace bw
