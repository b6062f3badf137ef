#include "machines/set_pick_drop.h"

#include "machines/lifter_controller.h"
#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(SetPickDrop)

void SetPickDrop::Describe(TypeBuilder<SetPickDrop>&) {}

// The lifters keep their picking controller on the hook or forks, below the
// machine's root, which is where this component sits.
void SetPickDrop::SetTaskType(bool shouldPick, SceneObject* dropAlias) {
  if (LifterController* lifter = sceneObject()->FindInChildren<LifterController>(true))
    lifter->SetTaskType(shouldPick, dropAlias);
}

}  // namespace bw
