#pragma once
// Turns the road roller's steerable part (the front drum) with the steer
// angle of the machine's third wheel, keeping the part's own tilt and roll.
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class VehicleController;

class RoadRollerSteer : public Component {
  BW_COMPONENT(RoadRollerSteer)
 public:
  VehicleController* controller = nullptr;  // found among the ancestors

  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace bw
