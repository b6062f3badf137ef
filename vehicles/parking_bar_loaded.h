#pragma once
// A fill bar that ends the task on its own: each time its object is shown it
// fills from 0 to 0.7 over 14 frames, then changes to the next task and
// hides itself. The fill image is the first child of its first child.
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class Image;

class ParkingBarLoaded : public Component {
  BW_COMPONENT(ParkingBarLoaded)
 public:
  Image* fillBar = nullptr;

  void OnCreate() override;
  void OnActivate() override;

 private:
  Routine LoadParking();
};

}  // namespace bw
