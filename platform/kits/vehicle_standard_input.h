#pragma once
// Drives a VehicleController from the keyboard and gamepad: while enabled,
// every frame it writes the controller's inputs from named input axes and
// keys (content/input.json). Where a touch panel drives the machine, the
// scene keeps this component disabled and the panel writes the inputs; a
// disabled standard input writes nothing, except that on being disabled it
// lets go of steer, throttle and brake once (the handbrake stays as it is).
//
//   { "type": "VehicleStandardInput", "target": "/Dumper" }
//
// `target` defaults to the controller on this object or above it.
// `writesSteer` and `writesPedals` (throttle, brake, handbrake) say which
// inputs it writes, so that keys and a touch panel can share one machine:
// the keys hold the pedal while a finger steers, or the other way round.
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
  std::string brakeKey = "Brake";          // held: brake 1
  std::string handbrakeKey = "Handbrake";  // held: handbrake 1
  bool writesSteer = true;
  bool writesPedals = true;

  // Whether a key or stick of the steering, or of the pedals, is held now
  // (a steering key let go counts until its axis has run back to 0).
  bool SteerHeld() const;
  bool PedalsHeld() const;

  void OnCreate() override;
  void OnFrame() override;
  void OnDeactivate() override;
};

}  // namespace bw
