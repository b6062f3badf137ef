#pragma once
// What the gameplay screen's tool switches ask of the current vehicle's work
// machine. The machines (a folder above the vehicles) implement these on
// their components; the switches find them on the vehicle by these types.

namespace bw {

// A crane whose arm the player works with sliders.
class HeldArm {
 public:
  // True while a finger is on an arm slider: the crane's body stands still.
  virtual void SetArmHeld(bool held) = 0;

 protected:
  ~HeldArm() = default;
};

// The drill and the cutter on a machine's arm.
class ArmTool {
 public:
  virtual void SetDrilling(bool on) = 0;
  virtual void SetCutting(bool on) = 0;

 protected:
  ~ArmTool() = default;
};

}  // namespace bw
