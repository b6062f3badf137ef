/*
 * Creates the shared state on first call, even during static registration.
 */
#include "autoplay/autoplay_state.h"

namespace bw {

AutoplayState& TheAutoplayState() {
  static AutoplayState state;
  return state;
}

}  // namespace bw
