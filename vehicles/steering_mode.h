#pragma once
// Where the steering comes from; one choice for the whole app run, kept by
// the scene controller as CurrentSteeringMode.
#include "platform/core/registry.h"

namespace bw {

BW_DECLARE_ENUM(SteeringMode, (Wheel, 0), (Buttons, 1), (Tilt, 2))

// Shows child `mode` of `parent` and hides the others.
void MarkSteeringOption(SceneObject* parent, int mode);

}  // namespace bw
