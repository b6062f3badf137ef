#pragma once
// Makes the button on its object play the shared click sound, while active.
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class ButtonClickSoundController : public Component {
  BW_COMPONENT(ButtonClickSoundController)
 public:
  void PlayClickSound();
  void OnActivate() override;
  void OnDeactivate() override;
};

}  // namespace bw
