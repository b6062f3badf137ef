#pragma once
// Works an arm lever (a slider that springs back to the middle) from the
// keys and stick of a named input axis (content/input.json: "Lever1" ..
// "Lever4", the panel's levers from left to right), as a finger held on it
// would: while the keys are held the handle runs out toward their end, the
// slider tells the arm as it moves, and when they let go the lever springs
// back. A finger on the lever wins while it holds it; the keys take over
// again once it lets go. The same slot on every arm panel answers the same
// keys.
//
//   { "type": "LeverKeys", "axis": "Lever2", "pushTime": 0.25 }   beside the lever's Slider
#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class Slider;

class LeverKeys : public Component {
  BW_COMPONENT(LeverKeys)
 public:
  std::string axis;
  // Seconds a held key takes to push the handle from the middle to its end:
  // a tap nudges the arm, a key held works it at full speed.
  float pushTime = 0.25f;

  void OnCreate() override;
  void OnFrame() override;
  void OnDeactivate() override;

  // True while the keys, not a finger, hold the lever.
  bool holding() const { return holding_; }

 private:
  void Push(float deflection);
  void Release();

  Slider* slider_ = nullptr;
  bool holding_ = false;
};

}  // namespace bw
