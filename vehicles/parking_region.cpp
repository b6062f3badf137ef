#include "vehicles/parking_region.h"

namespace bw {

BW_REGISTER_COMPONENT(ParkingRegion)

void ParkingRegion::Describe(TypeBuilder<ParkingRegion>&) {}

}  // namespace bw
