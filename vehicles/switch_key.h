#pragma once
// Flips an on-screen switch (a Toggle, such as the cutter's disc switch)
// when a named key is pressed (content/input.json "Switch"), as a tap on it
// would: the toggle tells the machine through its own bindings.
//
//   { "type": "SwitchKey", "key": "Switch" }   beside the switch's Toggle
#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class Toggle;

class SwitchKey : public Component {
  BW_COMPONENT(SwitchKey)
 public:
  std::string key;

  void OnCreate() override;
  void OnFrame() override;

 private:
  Toggle* toggle_ = nullptr;
};

}  // namespace bw
