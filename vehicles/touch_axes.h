#pragma once
// Feeds two named input axes from a control panel's direction buttons or
// sliders, for the machines and workers that read input axes rather than a
// panel controller. Hiding the panel lets go of both axes, so a worker or a
// tank never keeps walking on a panel that is gone.
//
//   { "type": "TouchAxes", "horizontalAxis": "Horizontal", "verticalAxis": "Vertical" }
//   "onPointerDown": [ { "target": "/", "op": "TouchAxes.SetHorizontal", "arg": -1 } ]
#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class TouchAxes : public Component {
  BW_COMPONENT(TouchAxes)
 public:
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";

  void SetHorizontal(float value);
  void SetVertical(float value);

  void OnDeactivate() override;
};

}  // namespace bw
