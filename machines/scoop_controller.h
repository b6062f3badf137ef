#pragma once
// On the excavator-tank's scoop: an object with a trigger collider whose
// children are the slots picked stones snap into (at least 28). In a picking
// task, touching a "Pile" fills the scoop with soil and ends the task a
// second later; touching loose stones ("PickUpObject") collects them, and the
// 28th ends the task. In a dropping task the scoop, inside the dumper's
// loading area ("DumperStonesArea"), is watched until it is tipped (its
// world pitch between 200 and 315 degrees, both excluded); then the load
// pours out over 3 s, the drop alias shows it in the dumper and the task
// ends. The dumper stands frozen from the task's set-up to the end of a drop.
//
//   { "type": "ScoopController", "craneSoil": "../Soil", "craneSoilParticles": "../SoilPour",
//     "DropObject": ["../StonesFall"] }
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class ScoopController : public Component {
  BW_COMPONENT(ScoopController)
 public:
  static constexpr int kStonesForALoad = 28;

  // Soil shown in the scoop and the soil pouring from it.
  SceneObject* craneSoil = nullptr;
  SceneObject* craneSoilParticles = nullptr;
  // The load is stones (set by a picked stone, cleared by a pile).
  bool isStonesTask = false;
  // Shown for 3 s where the stones fall, one entry per stones drop.
  std::vector<SceneObject*> DropObject;
  // Shows the load at its destination; set by each task's set-up.
  SceneObject* dropAlias = nullptr;

  // Prepares the scoop for a pick or a drop task and holds the dumper still
  // while the excavator works.
  void SetTaskType(bool _isPickingTask, SceneObject* _dropAlias);
  // An angle brought into 0 .. 360.
  static float UnwrapAngle(float angle);

  void OnCreate() override;
  void OnTriggerBegin(Collider* other) override;
  void OnTriggerEnd(Collider* other) override;
  void OnLateFrame() override;
  void OnDeactivate() override;

 private:
  Routine DroppingTask();
  Routine TaskComplete();
  void PickStone(SceneObject* stone);
  void DigPile(SceneObject* pile);
  void StartDropping();
  void StopDropping();
  bool IsTipped() const;
  void PourStones();
  void SetDumperFrozen(bool frozen) const;

  int currentStoneAdded = 0;
  std::vector<SceneObject*> stonesTransform;
  RoutineHandle droppingTaskRoutine;
  bool isPickingTask = false;
  bool shouldDrop = false;
  int currentDrop = 0;
  // Contacts with the loading area now (it may have several colliders).
  int stonesAreaContacts_ = 0;
  // Watching for the tip inside the loading area, since this frame.
  bool watchingTip_ = false;
  uint64_t watchFrom_ = 0;
};

}  // namespace bw
