#pragma once
// What the autoplay keeps outside its driver: how the last level it played
// ended, read once the engine (and the driver with it) has gone; its skills;
// whether the driver is handing in an event of its own.
#include <vector>

#include "autoplay/autoplay_driver.h"
#include "autoplay/autoplay_skill.h"

namespace bw {

struct AutoplayState {
  int exitCode = -1;  // what the last headless autoplay asks for; -1 when none decided
  AutoplayResult lastResult;
  std::vector<AutoplaySkillEntry> skills;  // filled by static registrations, in their order
  // True while AutoplayInput hands an event to the readers: the driver's own
  // touches and keys are not the player taking over.
  bool injectingInput = false;
};

AutoplayState& TheAutoplayState();

}  // namespace bw
