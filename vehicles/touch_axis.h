#pragma once
// One arm lever of a control panel: a return-to-centre slider that feeds the
// arm's named input axis, the one the arm reads. A finger works it through
// the slider, and so do the keys and stick of the panel slot's own axis
// (content/input.json: "Lever1" .. "Lever4", the panel's levers from left to
// right, so the same slot on every arm panel answers the same keys). The
// slider shows the lever where it is, whoever moves it.
//
// Who moves the lever: a finger on it, while it holds it; else the keys
// while they are held, running the handle out toward their end over
// pushTime as a finger would drag it, and letting it spring back when they
// let go (with the lever's press and release sent as a finger's); else it
// stays where the slider was last set. Hiding the lever lets go of the axis,
// so an arm never keeps moving on a panel that is gone.
//
//   { "type": "TouchAxis", "axis": "ScoopBoom", "keys": "Lever2", "pushTime": 0.25 }
//   beside the lever's Slider, whose
//   "onValueChanged": [ { "target": ".", "op": "TouchAxis.SetValue", "useValue": true } ]
#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class Slider;

class TouchAxis : public Component {
  BW_COMPONENT(TouchAxis)
 public:
  std::string axis;  // the arm's axis
  std::string keys;  // the slot's axis of keys and stick; empty: none
  // Seconds a held key takes to push the handle from the middle to its end:
  // a tap nudges the arm, a key held works it at full speed.
  float pushTime = 0.25f;

  // The slider's value, as a finger or a script set it.
  void SetValue(float value);

  // True while the keys, not a finger, hold the lever.
  bool keysHold() const { return keysHold_; }

  void OnCreate() override;
  void OnFrame() override;
  void OnDeactivate() override;

 private:
  void PushByKeys(float deflection);
  void ReleaseKeys();
  // The one place the lever's axis is written; the slider shows the same.
  void MoveTo(float value);

  Slider* slider_ = nullptr;
  bool keysHold_ = false;
};

}  // namespace bw
