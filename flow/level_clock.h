#pragma once
// The level's time limit as the in-game menus see it. The clock itself
// (levels/Timer) sits above the game flow; the time-up offer's "watch a
// video" grants the extra time through this.
//
// The live clock is kept in one handle, here, the lowest place that knows
// it: Timer::instance reads the same handle. It is a WeakRef, so it reads
// null once the clock is destroyed.
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace bw {

class LevelClock : public Component {
  BW_COMPONENT(LevelClock)
 public:
  // The live gameplay scene's clock; null when there is none. It stays
  // reachable while the HUD it sits on is hidden by the time-up offer.
  static LevelClock* Live() { return live_.get(); }

  // Grants the watch-video extension from now on.
  virtual void ResetTime() = 0;
  // The player gave up at the time-up offer: the level is failed.
  virtual void GiveUp() = 0;

 protected:
  // The clock created last is the live one (a reloaded scene's replaces the old).
  void TakeLive() { live_.reset(this); }
  void ReleaseLive() {
    if (live_.get() == this) live_.reset(nullptr);
  }

 private:
  static WeakRef<LevelClock> live_;
};

}  // namespace bw
