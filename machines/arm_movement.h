#pragma once
// The powered tool at the end of an arm (a drill or a cutter), on the
// machine's root object where the control panel's switches reach it. While
// a switch is on the tool spins about its own axis and its head (the tool's
// parent) vibrates along its local z inside a small band. The cutter
// switch is passed on to the machine's tree cutter every frame.
//
//   { "type": "ArmMovement", "armObject": "./Body/Boom/Arm/Head/Cutter", "coordinateAxis": "x",
//     "speed": 5, "minMovementValue": -0.7, "maxMovementValue": -0.6, "movementSpeed": 0.05 }
#include "game/coordinate_axis.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "vehicles/vehicle_tools.h"

namespace bw {

class TreeCuttingController;

class ArmMovement : public Component, public ArmTool {
  BW_COMPONENT(ArmMovement)
 public:
  // The switches; both off each time the machine is activated.
  bool isDrilling = false;
  bool isCutting = false;
  void SetDrilling(bool on) override { isDrilling = on; }
  void SetCutting(bool on) override { isCutting = on; }
  // The spinning tool; its parent is the head that vibrates.
  SceneObject* armObject = nullptr;
  CoordinateAxis coordinateAxis = CoordinateAxis::x;
  // Spin per 1/60 s of game time, degrees.
  float speed = 5.0f;
  // The head's local z band.
  float minMovementValue = -0.7f;
  float maxMovementValue = -0.6f;
  // Change of the head's step per 1/60 s step.
  float movementSpeed = 0.05f;

  void OnCreate() override;
  void OnActivate() override;
  void OnFrame() override;

 private:
  bool IsActiveBelow(const Component* c) const;
  void Vibrate(SceneObject* head, float steps);
  void VibrationStep(SceneObject* head);
  void Spin(float steps);

  float movementValue = 0.0f;
  float direction = 1.0f;
  // Game time not yet turned into head steps, in 1/60 s steps.
  float vibrationDue_ = 0.0f;
  TreeCuttingController* treeCuttingController = nullptr;
};

}  // namespace bw
