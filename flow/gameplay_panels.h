#pragma once
// The gameplay screen's panels as the screen manager hands them out. The
// controller that owns them (vehicles/GamplayUIController) sits above the
// game flow; the screen manager finds it among its descendants.
#include "game/control_name.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class Animation;

class GameplayPanels : public Component {
  BW_COMPONENT(GameplayPanels)
 public:
  // Shows the panel of `_controlName` (none shows none); with
  // shouldHideOthers every other panel is hidden.
  virtual void LockControls(ControlName _controlName, bool shouldHideOthers) = 0;
  // Shows the task-complete blink panel.
  virtual void EnableBlinkPanel() = 0;
  // The cutter button's animation, played while a tree is within the
  // cutter's reach; null when the screen has none.
  virtual Animation* cutterButtonAnimation() const = 0;
};

}  // namespace bw
