/*
 * Holds the run's shared state in a static made on first call.
 */
#include "platform/core/core_state.h"

namespace bw {

CoreState& TheCoreState() {
  static CoreState state;
  return state;
}

}  // namespace bw
