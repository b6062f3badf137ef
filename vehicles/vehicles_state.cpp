/*
 * Builds the shared state on the first call, whatever order static registrations run in.
 */
#include "vehicles/vehicles_state.h"

namespace bw {

VehiclesState& TheVehiclesState() {
  static VehiclesState state;
  return state;
}

}  // namespace bw
