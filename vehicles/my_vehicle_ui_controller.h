#pragma once
// The driving panel's side of a wheeled machine: the pedal, brake, gear and
// steering widgets call in here. It never writes the machine's controller:
// it puts what the widgets hold on the input axes of the standard input
// beside it (steer, throttle, handbrake), and that standard input, the
// machine's one driver, applies them at its next physics step together with
// the keys and the gamepad on the same axes, the strongest of them winning.
// So the on-screen steering writes no steering into the controller, whether
// the standard input is enabled or not.
//
// Throttle counts only while the pedal (RaceUI) is shown, with the gear's
// sign as it is when the pedal is pressed; the brake button holds the
// handbrake until the pedal is pressed again with the pedal shown. Wheel and
// tilt steering are put on the axis every frame, the buttons' value when a
// button changes. While the keys or the stick steer and no finger holds the
// wheel, the wheel shows their steering and adds none of its own.
//
//   { "type": "MyVehicleUIController", "SteeringWheelUI": "/Canvas/.../Wheel",
//     "SteeringButtonsUI": "/Canvas/.../Buttons", "RaceUI": "...", "GearUI": "...",
//     "ForwardGearUI": "...", "ReverseGearUI": "..." }
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class SceneController;
class SteeringWheel;
class VehicleController;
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
  // The panel turns to another machine: what its widgets held is let go.
  void LetGo();

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  VehicleController* Target() const;
  void SteerByWheel();
  void PutSteer(float steer) const;

  bool keysOnWheel_ = false;  // the wheel shows the keys' steering, not a finger's
};

}  // namespace bw
