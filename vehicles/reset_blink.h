#pragma once
// The task-complete blink panel, shown between two tasks. However it goes
// away (its animation ends, a widget closes it, or the gameplay screen is
// hidden), its going away starts the next task.
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class ResetBlink : public Component {
  BW_COMPONENT(ResetBlink)
 public:
  // Shows the panel (its own object).
  void EnableBlinkPanel();
  // Hides it: its animation's end calls this, so that a frame step longer
  // than the clip's last hidden moment cannot skip it.
  void HideBlinkPanel();

  // Plays the panel's animation (on its own object) from the start.
  void OnActivate() override;
  void OnDeactivate() override;
};

}  // namespace bw
