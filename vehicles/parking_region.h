#pragma once
// A marker the scene content places; it has no fields or behaviour.
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class ParkingRegion : public Component {
  BW_COMPONENT(ParkingRegion)
};

}  // namespace bw
