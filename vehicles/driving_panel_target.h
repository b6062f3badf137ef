#pragma once
// Keeps a driving panel aimed at the machine the player drives now. Several
// wheeled machines share one driving panel, so whenever the roster's current
// vehicle changes, the panel's standard input (whose target the panel's
// widgets write) is pointed at that vehicle's controller, and the vehicle's
// own keyboard input is switched off so it cannot fight the panel.
//
// The panel's standard input doubles as the keyboard and gamepad driver,
// for the steering and the pedals each on its own: a steering key takes the
// steering, a pedal key (throttle, brake) the pedals, and a finger on one of
// the panel's widgets hands back to the panel whatever no key holds at that
// moment. So a mouse click on the wheel keeps a pedal held on the keys.
//
//   { "type": "DrivingPanelTarget" }   beside VehicleStandardInput and MyVehicleUIController
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class SceneObject;
class VehicleStandardInput;

class DrivingPanelTarget : public Component {
  BW_COMPONENT(DrivingPanelTarget)
 public:
  VehicleStandardInput* panelInput = nullptr;  // default: the one on this object

  void OnCreate() override;
  void OnActivate() override;
  void OnFrame() override;

  // The vehicle the panel drives now, null before the first one.
  SceneObject* aimedAt() const { return aimed_; }

 private:
  void AimAtCurrentVehicle();
  bool PanelTouched() const;
  void HandToKeys(bool steer, bool pedals);

  SceneObject* aimed_ = nullptr;
};

}  // namespace bw
