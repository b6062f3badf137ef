#pragma once
// On the cutter (a trigger collider below the cutter crane's root). A tree
// is a parent whose children include a collider on the layer "Trees" and,
// at child index 1, the trunk. While the cutter touches a tree the panel's
// cutter button pulses; cutting time gathers while the cutter switch is on,
// survives breaks in contact, and at breakingTime the trunk falls. While
// the disc cuts it holds the machine it is mounted on from driving on. Four
// seconds later the felled tree is settled (frozen, its trunk's collider
// off, its parts moved to "Default") and the task ends one second after;
// a tree the disc reached meanwhile is cut next.
//
//   { "type": "TreeCuttingController", "breakingTime": 3, "trunkMass": 400, "fellingSpeed": 1.5 }
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class Animation;
class PhysicsBody;
class VehicleController;

class TreeCuttingController : public Component {
  BW_COMPONENT(TreeCuttingController)
 public:
  // Seconds of cutting that fell a tree.
  float breakingTime = 3.0f;
  // The trunk of the tree touched last.
  SceneObject* TreeObject = nullptr;
  // Mass of a felled trunk, and the speed its top is pushed to at the cut.
  float trunkMass = 400.0f;
  float fellingSpeed = 1.5f;

  // Mirrors the cutter switch and turns the cutter sound on or off.
  void SetIsCutting(bool _isCutting);
  // Lets the trunk fall: a rigid body and a push at its top to its right.
  void BreakTree();

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnTriggerBegin(Collider* other) override;
  void OnTriggerEnd(Collider* other) override;
  void OnDeactivate() override;

 private:
  Routine TreeCutting();
  bool IsTree(const Collider* other) const;
  void SettleFallenTree();
  void PushOver(PhysicsBody& body) const;
  // Holds the machine from driving on (or lets it go) and takes out its onward speed.
  void HoldMachine(bool hold);

  float m_time = 0.0f;
  bool isCutting = false;
  bool finishedCutting = false;
  RoutineHandle treeCuttingRoutine;
  Animation* cutterBtnAnim = nullptr;
  // The machine the cutter is mounted on, held while the disc cuts.
  VehicleController* machine_ = nullptr;
  PhysicsBody* machineBody_ = nullptr;
  // The trunk felled last, until it has settled.
  SceneObject* fallingTrunk_ = nullptr;
  // Tree colliders inside the cutter's trigger now.
  int treesTouched_ = 0;
  int treesLayer_ = -1;
  int defaultLayer_ = 0;
};

}  // namespace bw
