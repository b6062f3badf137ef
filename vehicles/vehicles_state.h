#pragma once
// What the vehicles module keeps outside any component.
#include <vector>

#include "vehicles/autoplay_skill.h"

namespace bw {

struct VehiclesState {
  std::vector<AutoplaySkillEntry> autoplaySkills;  // filled by static registrations, in their order

  // True while AutoplayInput hands an event to the readers: the driver's own
  // touches and keys are not the player taking over.
  bool injectingInput = false;
};

VehiclesState& TheVehiclesState();

}  // namespace bw
