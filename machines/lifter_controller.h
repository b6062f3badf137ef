#pragma once
// On a lifter's hook or forks, which carry a trigger collider. In a picking
// task, touching a load tagged "PickUpObject" picks it: the load leaves the
// world and the drop alias (the load as the lifter carries it, one of
// childDropObjects) hangs from the hook or lies on the forks. In a dropping
// task, bringing the carried load into a drop area ("ObjectDropArea")
// puts it down: the carried load goes and the drop alias (the piece at its
// place) appears. Each pick and each drop ends its task at once.
//
// A drop needs a carried load, and only the drop areas of the running task
// are active (they sit below its task object), so a lifter that comes by
// empty, or carries a load past another place, places nothing.
//
//   { "type": "LifterController", "childDropObjects": ["./CarriedPillar"] }
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class LifterController : public Component {
  BW_COMPONENT(LifterController)
 public:
  // The load picked last; empty once it has been put down.
  SceneObject* pickUpObject = nullptr;
  SceneObject* dropAlias = nullptr;
  // Every load object the lifter can show as carried.
  std::vector<SceneObject*> childDropObjects;

  void SetTaskType(bool _isPickingTask, SceneObject* _dropAlias);
  bool isPickingTask() const { return isPickingTask_; }
  // True between a pick and the drop that puts the load down.
  bool isCarrying() const { return pickUpObject != nullptr; }

  void OnTriggerBegin(Collider* other) override;

 private:
  void Pick(SceneObject* load);
  void Drop();
  static void EndTask();

  bool isPickingTask_ = false;
};

}  // namespace bw
