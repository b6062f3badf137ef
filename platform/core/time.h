#pragma once
// The clocks, as components read them. Game time is scaled by the time
// scale (0 pauses); real time is not. Headless runs advance both by a fixed
// step per frame.
#include <cstdint>

namespace bw {

class Time {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;

  static float time();                  // game seconds since start
  static float deltaTime();             // game seconds of this frame (fixedDeltaTime inside FixedUpdate)
  static float unscaledTime();          // real seconds since start
  static float unscaledDeltaTime();     // real seconds of this frame
  static float timeSinceLevelLoad();    // game seconds since the active scene was loaded
  static float fixedDeltaTime() { return kFixedDeltaTime; }
  static float timeScale();
  static void setTimeScale(float scale);
  static uint64_t frameCount();
};

}  // namespace bw
