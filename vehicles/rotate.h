#pragma once
// Spins its object about one of its own axes by a fixed angle per frame
// (beacon lights and the like).
//
//   { "type": "Rotate", "coordinateAxis": "y", "speed": 6 }
#include "game/coordinate_axis.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class Rotate : public Component {
  BW_COMPONENT(Rotate)
 public:
  CoordinateAxis coordinateAxis = CoordinateAxis::x;
  float speed = 0.0f;      // degrees per frame
  Vec3 movement{0.0f};     // unit vector of the axis, set before the first frame

  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace bw
