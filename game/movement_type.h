#pragma once
// The kind of motion an arm control makes, as scene content names it.
#include "platform/core/registry.h"

namespace bw {

BW_DECLARE_ENUM(MovementType, (Rotate, 0), (Translate, 1), (Scale, 2))

}  // namespace bw
