#pragma once
// On each machine that takes part in pick and drop tasks: hands a task's
// set-up (pick or drop, and the drop alias) to the machine's own picking
// controller. A machine without one is left alone.
//
//   { "type": "SetPickDrop" }
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class SetPickDrop : public Component {
  BW_COMPONENT(SetPickDrop)
 public:
  void SetTaskType(bool shouldPick, SceneObject* dropAlias);
};

}  // namespace bw
