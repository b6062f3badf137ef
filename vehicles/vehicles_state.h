#pragma once
// What the vehicles module keeps outside any component.
namespace bw {

struct VehiclesState {
  // True while AutoplayInput hands an event to the readers: the driver's own
  // touches and keys are not the player taking over.
  bool injectingInput = false;
};

VehiclesState& TheVehiclesState();

}  // namespace bw
