#pragma once
// The depot's information boards: each level picks one tip at random, and
// while the player's machine or worker is near a board the tip shows on the
// gameplay screen. The tips are content.
//
//   { "type": "InfoBoardTips", "boards": ["/World/Depot/InfoBoardEast"], "panel": "/Canvas/Gameplay/Tip",
//     "label": "/Canvas/Gameplay/Tip/Text", "showDistance": 14, "tips": ["Hold GAS to drive."] }
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class Text;

class InfoBoardTips : public Component {
  BW_COMPONENT(InfoBoardTips)
 public:
  std::vector<SceneObject*> boards;
  SceneObject* panel = nullptr;  // shown while a board is near
  Text* label = nullptr;        // receives the tip
  float showDistance = 14.0f;   // metres from a board's centre
  std::vector<std::string> tips;

  void OnFirstFrame() override;
  void OnFrame() override;

  // The tip of this level; empty when there are none.
  const std::string& tip() const { return tip_; }

 private:
  bool PlayerNearABoard() const;
  std::string tip_;
};

}  // namespace bw
