#pragma once
// Main menu buttons: play, settings, exit dialog.
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class MainMenuController : public Component {
  BW_COMPONENT(MainMenuController)
 public:
  void Play();
  void OpenSettingsDialog();
  void OpenExitDialog();
  void OnFirstFrame() override;
};

}  // namespace bw
