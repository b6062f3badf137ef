#pragma once
// The level's time limit as the in-game menus see it. The clock itself
// (levels/Timer) sits above the game flow; the time-up offer's "watch a
// video" grants the extra time through this.
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class LevelClock : public Component {
  BW_COMPONENT(LevelClock)
 public:
  // The live gameplay scene's clock; null when there is none. It stays
  // reachable while the HUD it sits on is hidden by the time-up offer.
  static LevelClock* live;

  // Grants the watch-video extension from now on.
  virtual void ResetTime() = 0;
};

}  // namespace bw
