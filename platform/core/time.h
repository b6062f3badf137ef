#pragma once
// The clocks, as components read them. Game time is scaled by the time
// scale (0 pauses); real time is not. Headless runs advance both by a fixed
// step per frame.
#include <cstdint>

namespace bw {

class Clocks {
 public:
  static constexpr float kPhysicsStep = 0.02f;

  static float gameTime();                  // game seconds since start
  static float frameTime();             // game seconds of this frame (physicsStep inside OnPhysicsStep)
  static float realTime();          // real seconds since start
  static float realFrameTime();     // real seconds of this frame
  static float sinceSceneLoad();    // game seconds since the active scene was loaded
  static float physicsStep() { return kPhysicsStep; }
  static float timeScale();
  static void setTimeScale(float scale);
  static uint64_t frameCount();
};

}  // namespace bw
