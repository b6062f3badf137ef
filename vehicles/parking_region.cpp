/*
 * Registers the marker type, which gives content nothing to set.
 */
#include "vehicles/parking_region.h"

#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(ParkingRegion)

void ParkingRegion::Describe(TypeBuilder<ParkingRegion>&) {}

}  // namespace bw
