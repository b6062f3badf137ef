#pragma once
// Keeps a driving panel aimed at the machine the player drives now. Several
// wheeled machines share one driving panel, so whenever the roster's current
// vehicle changes, the panel's standard input (the machine's one driver,
// which applies the axes the panel's widgets and the keys feed) is pointed at
// that vehicle's controller, what the widgets held for the old machine is
// let go, and the vehicle's own keyboard input is switched off so that the
// machine has no second driver.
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

  SceneObject* aimed_ = nullptr;
};

}  // namespace bw
