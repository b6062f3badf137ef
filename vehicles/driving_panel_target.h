#pragma once
// Keeps a driving panel aimed at the machine the player drives now. Several
// wheeled machines share one driving panel, so whenever the roster's current
// vehicle changes, the panel's standard input (whose target the panel's
// widgets write) is pointed at that vehicle's controller, and the vehicle's
// own keyboard input is switched off so it cannot fight the panel.
//
// The panel's standard input doubles as the keyboard and gamepad driver:
// driving keys or a stick switch it on (the keys drive), and a finger on
// one of the panel's widgets switches it off again (the touch panel
// drives). Whichever the player used last is in charge.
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
  bool KeyboardDriving() const;
  bool PanelTouched() const;

  SceneObject* aimed_ = nullptr;
};

}  // namespace bw
