/*
 * Holds one process-wide state object, built on the first call.
 */
#include "services/services_state.h"

namespace bw {

ServicesState& TheServicesState() {
  static ServicesState state;
  return state;
}

}  // namespace bw
