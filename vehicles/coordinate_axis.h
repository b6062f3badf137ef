#pragma once
// A local axis of an object, as scene content names it.
#include "platform/core/registry.h"

namespace bw {

enum class CoordinateAxis : int { x = 0, y = 1, z = 2 };
BW_ENUM(CoordinateAxis, {"x", 0}, {"y", 1}, {"z", 2})

}  // namespace bw
