#pragma once
// The quit dialog; also the back key of a scene that holds an active one:
// back closes an open dialog (back to the home screen), and on the bare home
// screen it quits.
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
