#pragma once
// Feeds one named input axis from one control-panel widget, usually an arm
// lever (a return-to-centre slider) whose value is the arm's deflection.
// Hiding the widget lets go of the axis, so an arm never keeps moving on a
// panel that is gone.
//
//   { "type": "TouchAxis", "axis": "ScoopBoom" }
//   "onValueChanged": [ { "target": "/", "op": "TouchAxis.SetValue", "useValue": true } ]
#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class TouchAxis : public Component {
  BW_COMPONENT(TouchAxis)
 public:
  std::string axis;

  void SetValue(float value);

  void OnDeactivate() override;
};

}  // namespace bw
