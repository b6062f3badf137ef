#pragma once
// What the autoplay keeps outside its driver: how the last level it played
// ended, read once the engine (and the driver with it) has gone.
#include "autoplay/autoplay_driver.h"

namespace bw {

struct AutoplayState {
  int exitCode = -1;  // what the last headless autoplay asks for; -1 when none decided
  AutoplayResult lastResult;
};

AutoplayState& TheAutoplayState();

}  // namespace bw
