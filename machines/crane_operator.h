#pragma once
// Moves a machine's arms from the arm sliders. Each Crane record binds one
// named input axis to one kind of motion of one arm object, inside per-arm
// limits; a telescopic arm is one record whose sections run out one after
// another. While the arm triggers touch the world a control only moves
// once the player has reversed it, so a stuck arm can only be backed out.
// The crane motor sound runs while any slider is deflected.
//
//   { "type": "CraneOperator", "craneParts": [
//       { "m_MovementType": "Rotate", "armObjects": ["./Body/Boom"], "virtualInputName": "LifterBoom",
//         "movementSpeed": 0.5, "minValue": [-60], "maxValue": [5], "directionAxis": "x" },
//       { "m_MovementType": "Translate", "armObjects": ["./Body/Boom/Tele1", "./Body/Boom/Tele1/Tele2"],
//         "virtualInputName": "LifterTelescope", "movementSpeed": 0.05, "minValue": [0, 0],
//         "maxValue": [3, 3], "directionAxis": "z" } ],
//     "RotatingElevateObject": "./Body/Boom", "shouldMaintainHookScale": true, "HookObject": "./Body/Boom/Rope/Hook" }
#include <string>
#include <vector>

#include "game/coordinate_axis.h"
#include "game/movement_type.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "vehicles/vehicle_tools.h"

namespace bw {

// One arm control.
struct Crane {
  MovementType m_MovementType = MovementType::Rotate;
  // For a telescopic arm its sections in extension order.
  std::vector<SceneObject*> armObjects;
  std::string virtualInputName;
  // A panel object of this control; only the scene content uses it.
  SceneObject* armUI = nullptr;
  // Step at full deflection per 1/60 s of game time (so per frame at 60
  // frames a second): degrees, local units or scale units.
  float movementSpeed = 2.0f;
  // Limits per arm, indexed like armObjects.
  std::vector<float> minValue;
  std::vector<float> maxValue;
  CoordinateAxis directionAxis = CoordinateAxis::x;
  // Sign of the last non-zero input: 1 negative, 2 positive.
  int previousDirection = 1;
  bool hasDirectionChanged = false;
  int currentArmIndex = 0;
  int totalArms = 0;

  static void Describe(RecordBuilder<Crane>& r);
};

class CraneOperator : public Component, public HeldArm {
  BW_COMPONENT(CraneOperator)
 public:
  std::vector<Crane> craneParts;
  // The boom whose tilt a hanging rope (a Scale control) compensates; empty without a rope.
  SceneObject* RotatingElevateObject = nullptr;
  bool shouldMaintainHookScale = false;
  SceneObject* HookObject = nullptr;
  // World colliders the arm triggers touch now (kept by CraneArmCollision).
  int noOfCollidingObjects = 0;
  // Held while a finger is on an arm slider; the arm motion does not read it.
  bool shouldRigidbodyFreeze = false;
  void SetArmHeld(bool held) override { shouldRigidbodyFreeze = held; }

  // One rotation step of the local Euler angle on `directionAxis`; a step
  // that would leave minRotation .. maxRotation (-180 .. 180) is dropped.
  void Rotate(SceneObject* RotatingObject, float value, bool& hasRotateDirectionChanged,
              int& previousRotateDirection, float minRotation, float maxRotation, float rotationSpeed,
              CoordinateAxis directionAxis);
  // One movement step; passing a limit hands control to the next or the
  // previous section. With shouldTranslate the object moves along its own
  // axis, otherwise its local position is written.
  void Translate(int& currentRodIndex, int totalArms, SceneObject* TranslatingObject, float value,
                 bool& hasTranslateDirectionChanged, int& previousTranslateDirection, float minTranslation,
                 float maxTranslation, float translationSpeed, CoordinateAxis directionAxis,
                 bool shouldTranslate);
  // One local scale step, then the rope levelling and the hook correction.
  void Scale(SceneObject* ScalingObject, float value, bool& hasScaleDirectionChanged,
             int& previousScaleDirection, float minScale, float maxScale, float ScalingSpeed,
             CoordinateAxis directionAxis);
  // Keeps the hook at a world y scale of 1 under a stretched rope.
  void MaintainHookScale();

  void OnFrame() override;

 private:
  // `speed` is the control's step for this frame at full deflection.
  void Operate(Crane& crane, float value, float speed);
  // True when the control may move this frame (see the class comment).
  bool PassesCollisionGate(float value, bool& directionChanged, int& previousDirection) const;
};

}  // namespace bw
