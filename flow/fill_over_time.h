#pragma once
// Loading visuals: fills an image from empty to full over `seconds` of game
// time each time its object is shown (the start-up screen's bar).
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class Image;

class FillOverTime : public Component {
  BW_COMPONENT(FillOverTime)
 public:
  Image* bar = nullptr;
  float seconds = 9.0f;

  void OnActivate() override;
  void OnFrame() override;

 private:
  float elapsed_ = 0.0f;
};

}  // namespace bw
