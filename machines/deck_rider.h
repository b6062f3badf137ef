#pragma once
// On a task object whose machine works afloat: once the task's machine is
// set up it rides on `deck` (a spot on a floating pontoon), carried with
// the spot's pose every physics step, so it rocks with the pontoon instead
// of weighing it under. Its body is driven (kinematic) while the task runs
// and free again when the task is over.
//
//   { "type": "DeckRider", "deck": "/Pontoon/CraneSpot" }
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class PlayerConfig;
class Rigidbody;

class DeckRider : public Component {
  BW_COMPONENT(DeckRider)
 public:
  SceneObject* deck = nullptr;

  void OnCreate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnPhysicsStep() override;

 private:
  Routine BoardWhenReady();

  PlayerConfig* playerConfig = nullptr;
  SceneObject* rider = nullptr;
  Rigidbody* riderBody = nullptr;
};

}  // namespace bw
