#pragma once
// The excavator-tank's track animations, following the stick: turning left
// or right plays one track, driving straight plays both, at a speed that
// follows the input. It animates only; the body is moved by the tank kit.
//
//   { "type": "TankMovement", "animationSpeed": 0.1, "speed": 10 }
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class Animation;

class TankMovement : public Component {
  BW_COMPONENT(TankMovement)
 public:
  Animation* m_animation = nullptr;  // on the object or an active descendant
  float animationSpeed = 0.1f;
  float speed = 10.0f;
  float horizontal = 0.0f;  // the "Horizontal" axis this frame
  float vertical = 0.0f;    // the "Vertical" axis this frame

  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace bw
