#pragma once
// On a level object whose machine works afloat: while the level runs, the
// machine `m_vehicleName` rides on `deck` (a spot on a floating pontoon),
// carried with the spot's pose every physics step, so it rocks with the
// pontoon instead of weighing it under. Its body is driven (kinematic) for
// the whole level, across its tasks: released between two tasks, a heavy
// machine would drop onto the light pontoon and fling it away.
//
//   { "type": "DeckRider", "m_vehicleName": "LifterCrane", "deck": "/Pontoon/CraneSpot" }
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "game/player_name.h"

namespace bw {

class PhysicsBody;

class DeckRider : public Component {
  BW_COMPONENT(DeckRider)
 public:
  PlayerName m_vehicleName = PlayerName::none;
  SceneObject* deck = nullptr;

  void OnActivate() override;
  void OnDeactivate() override;
  void OnPhysicsStep() override;

 private:
  Routine BoardWhenReady();

  // Weak: on a scene unload the machine may go before this level object.
  WeakRef<SceneObject> rider;
  WeakRef<PhysicsBody> riderBody;
};

}  // namespace bw
