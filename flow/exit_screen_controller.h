#pragma once
// The quit dialog; also quits on the back key from any screen of a scene
// that holds an active one.
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class ExitScreenController : public Component {
  BW_COMPONENT(ExitScreenController)
 public:
  static constexpr const char* kBackKey = "Back";

  void DismissExitScreen();
  void ExitGame();
  void OnFrame() override;
};

}  // namespace bw
