#pragma once
// The steering choice on the settings and pause screens: the three option
// buttons call SetSteeringMode(0, 1 or 2); the chosen option's mark is the
// only one shown, under both parents. Shown again, it re-marks the current
// choice.
//
//   { "type": "SteeringOptions", "SteeringOptionsSelectedParent": "./Marks",
//     "GP_SteeringModeParent": "/Canvas/Gameplay/CarUI/Steering" }
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class SteeringOptions : public Component {
  BW_COMPONENT(SteeringOptions)
 public:
  SceneObject* SteeringOptionsSelectedParent = nullptr;
  SceneObject* GP_SteeringModeParent = nullptr;  // may be empty

  void SetSteeringMode(int _steeringMode);

  void OnActivate() override;

 private:
  Routine Initialize();
};

}  // namespace bw
