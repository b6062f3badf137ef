#pragma once
// The one driver of a VehicleController's four inputs. While enabled it is
// bound to its target, and at the start of each of the target's physics
// steps it sets steer and throttle from named input axes and brake and
// handbrake (0 or 1) from two more (content/input.json). Those axes read the
// strongest of the keys, the gamepad and their virtual value, which a touch
// panel's widgets set: so keys and fingers meet in the input layer, and
// nothing else writes the four inputs. Disabled, or aimed at another machine,
// it lets go of steer, throttle and brake once (the handbrake stays as it is).
//
//   { "type": "VehicleStandardInput", "target": "/Dumper" }
//
// `target` defaults to the controller on this object or above it; at run
// time aim it with Drive().
#include <string>

#include "platform/core/registry.h"

namespace bw {

class VehicleController;

class VehicleStandardInput : public Component {
  BW_COMPONENT(VehicleStandardInput)
 public:
  VehicleController* target = nullptr;
  std::string steerAxis = "Horizontal";    // -1..1 to steer
  std::string throttleAxis = "Vertical";   // forward and, below 0, backward
  std::string brakeAxis = "Brake";         // above 0: brake 1
  std::string handbrakeAxis = "Handbrake";  // above 0: handbrake 1

  // Aims at `machine` (null: none), letting go of the machine driven so far.
  void Drive(VehicleController* machine);
  // Sets the target's inputs from the axes; its physics step calls this.
  void Apply();

  void OnCreate() override;
  void OnActivate() override;
  void OnFrame() override;
  void OnDeactivate() override;

 private:
  void Bind();
  void LetGo();
  static void Write(VehicleController& machine, float steer, float throttle, float brake, float handbrake);

  WeakRef<VehicleController> bound_;  // the machine whose driver this is now
};

}  // namespace bw
