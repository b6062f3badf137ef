#pragma once
// Shows what the input kit reads, as fields: for scripted sessions
// (`expect field`), demos and bug reports. Updated every frame.
#include <string>

#include "platform/core/registry.h"

namespace bw {

class InputMonitor : public Component {
  BW_COMPONENT(InputMonitor)
 public:
  std::string axisName = "Horizontal";
  std::string keyName = "Back";
  float axis = 0.0f;
  bool keyHeld = false;
  int keyPresses = 0;   // frames in which the key went down
  int keyReleases = 0;  // frames in which it went up
  Vec3 acceleration{0.0f};

  void OnFrame() override;
};

}  // namespace bw
