#pragma once
// The content gives arm, tool and hook speeds as steps per frame at 60
// frames a second. The machines scale them by the game-time frame step, so
// the work moves the same per second at any frame rate and stands still
// while the game is paused.
#include "platform/core/time.h"

namespace bw {

constexpr float kArmStepsTunedAtFrameRate = 60.0f;

// How many content steps this frame is worth: 1 at 1/60 s, 0 while paused.
inline float ArmStepsThisFrame() { return Clocks::frameTime() * kArmStepsTunedAtFrameRate; }

}  // namespace bw
