#pragma once
// On the task object of every pick or drop task, beside its PlayerConfig.
// While the task runs its loads carry the tag "PickUpObject"; once the
// task's machine is set up every machine of the roster learns whether this
// task picks or drops and which object shows the load when the task has
// done its work (the drop alias).
//
//   { "type": "PickDropTaskController", "shouldPick": true, "taskObject": "./PillarLoad",
//     "taskDropAlias": "/Roster/LifterCrane/.../Hook/CarriedPillar" }
#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class PlayerConfig;

class PickDropTaskController : public Component {
  BW_COMPONENT(PickDropTaskController)
 public:
  bool shouldPick = false;
  // One load of this task; may be empty.
  SceneObject* taskObject = nullptr;
  // A parent whose direct children are loads of this task; may be empty.
  SceneObject* taskObjectParent = nullptr;
  SceneObject* taskDropAlias = nullptr;

  // Writes the tag on every load of this task.
  void SetTag(const std::string& tagName);

  void OnCreate() override;
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  Routine Initialize();
  void TellTheMachines();

  PlayerConfig* playerConfig = nullptr;
};

}  // namespace bw
