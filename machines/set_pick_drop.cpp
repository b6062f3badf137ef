#include "machines/set_pick_drop.h"

#include "machines/dumper_animation_controller.h"
#include "machines/dumper_controller.h"
#include "machines/lifter_controller.h"
#include "machines/scoop_controller.h"
#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(SetPickDrop)

void SetPickDrop::Describe(TypeBuilder<SetPickDrop>&) {}

// The machines keep their picking controllers below the machine's root,
// which is where this component sits: the excavator's scoop at the end of
// its arm, the lifters' on the hook or forks, the dumper's tipping object
// in its body.
void SetPickDrop::SetTaskType(bool shouldPick, SceneObject* dropAlias) {
  SceneObject* machine = sceneObject();
  if (ScoopController* scoop = machine->FindInChildren<ScoopController>(true)) scoop->SetTaskType(shouldPick, dropAlias);
  if (machine->FindComponent<DumperController>())
    if (auto* tipping = machine->FindInChildren<DumperAnimationController>(true))
      tipping->SetTaskType(shouldPick, dropAlias);
  if (LifterController* lifter = machine->FindInChildren<LifterController>(true))
    lifter->SetTaskType(shouldPick, dropAlias);
}

}  // namespace bw
