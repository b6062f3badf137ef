#pragma once
// The river's surface: scrolls its texture with game time and fails the
// level when a player's vehicle falls in.
//
//   { "type": "WaterMovement", "scrollSpeedX": 0.01, "scrollSpeedY": 0.01 }
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class WaterMovement : public Component {
  BW_COMPONENT(WaterMovement)
 public:
  float scrollSpeedX = 0.01f;  // drives the vertical offset
  float scrollSpeedY = 0.01f;  // drives the horizontal offset

  void OnFrame() override;
  void OnTriggerBegin(Collider* other) override;

 private:
  // Machines that already failed the level: a hull bobbing out of the
  // water and back in, or a second collider of the same machine, must not
  // ask again.
  std::vector<const SceneObject*> fallenIn_;
};

}  // namespace bw
