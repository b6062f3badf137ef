#pragma once
// A local axis of an object, as scene content names it.
#include "platform/core/registry.h"

namespace bw {

BW_DECLARE_ENUM(CoordinateAxis, (x, 0), (y, 1), (z, 2))

}  // namespace bw
