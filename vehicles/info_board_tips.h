#pragma once
// The depot's information boards: each level picks one tip at random, and
// while the player's machine or worker is near a board the tip shows on the
// gameplay screen. The tips are content.
//
//   { "type": "InfoBoardTips", "boards": ["/World/Depot/InfoBoardEast"], "panel": "/Canvas/Gameplay/Tip",
//     "label": "/Canvas/Gameplay/Tip/Text", "showDistance": 14, "tips": ["Hold GAS to drive."],
//     "controlTips": [ { "text": "Tap D to change direction.", "controls": ["/Canvas/.../Gear"] } ] }
//
// A tip that names a control is told only while one of its controls is on
// screen; meanwhile a general tip stands in (a worker on foot never reads
// about the truck's D button).
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class Text;

struct ControlTip {
  std::string text;
  std::vector<SceneObject*> controls;  // the tip fits while any of them is shown
  static void Describe(RecordBuilder<ControlTip>& r);
};

class InfoBoardTips : public Component {
  BW_COMPONENT(InfoBoardTips)
 public:
  std::vector<SceneObject*> boards;
  SceneObject* panel = nullptr;  // shown while a board is near
  Text* label = nullptr;        // receives the tip
  float showDistance = 14.0f;   // metres from a board's centre
  std::vector<std::string> tips;  // fit at any moment
  std::vector<ControlTip> controlTips;

  void OnFirstFrame() override;
  void OnFrame() override;

  // The tip of this level; empty when there are none.
  const std::string& tip() const { return tip_; }
  // What the board tells now: the level's tip, or the stand-in while the
  // tip's controls are off screen; empty for nothing.
  const std::string& fittingTip() const;

 private:
  bool PlayerNearABoard() const;
  std::string tip_;
  std::string standIn_;             // a general tip
  const ControlTip* needs_ = nullptr;  // the level's tip, when it names controls
};

}  // namespace bw
