#pragma once
// The surface a road task lays, and the deck material of a bridge state, as
// scene content names it.
#include "platform/core/registry.h"

namespace bw {

BW_DECLARE_ENUM(RoadTextureType, (none, 0), (Asphalt, 1), (Road, 2))

}  // namespace bw
