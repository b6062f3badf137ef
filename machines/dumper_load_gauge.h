#pragma once
// The LOAD gauge of the dumper's panel: fills its image with the load in
// the dumper's body, a full load (fill level `fullLoad`) filling it.
//
//   { "type": "DumperLoadGauge", "fullLoad": 1 }   beside the gauge's Image
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class DumperController;
class Image;

class DumperLoadGauge : public Component {
  BW_COMPONENT(DumperLoadGauge)
 public:
  float fullLoad = 1.0f;

  void OnCreate() override;
  void OnFrame() override;

 private:
  Image* gauge_ = nullptr;
  DumperController* dumper_ = nullptr;
};

}  // namespace bw
