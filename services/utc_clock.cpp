/*
 * Supplies the current time, either from the system clock or, in headless runs, from simulated
 * time.
 */
#include "services/utc_clock.h"

#include "platform/core/app.h"
#include "platform/core/engine.h"

namespace bw {

UtcClock::time_point UtcClock::Now() {
  // Fixed by the first call; a headless realTime() of 31 then gives anchor plus 31 s.
  static const time_point anchor = std::chrono::system_clock::now();
  Engine* engine = Engine::Current();
  if (!engine || !engine->options().headless) return std::chrono::system_clock::now();
  return anchor + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                      std::chrono::duration<double>(engine->realTime()));
}

}  // namespace bw
