#pragma once
// A parking spot: a trigger volume the player drives into. Reaching it may
// hide the spot (and with it its off-screen pointer), complete the task, or
// count as one step of the spot sequence above it.
//
//   { "type": "ParkingController", "shouldHidePointer": true, "shouldCompleteTask": true }
#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "vehicles/player_machine.h"

namespace bw {

class MultipleParkingController;

class ParkingController : public Component {
  BW_COMPONENT(ParkingController)
 public:
  bool shouldHidePointer = false;
  bool shouldCompleteTask = false;
  // The sequence this spot belongs to; found among the ancestors.
  MultipleParkingController* m_MultipleParkingController = nullptr;

  void OnCreate() override;
  void OnActivate() override;
  void OnTriggerBegin(Collider* other) override;
  void OnTriggerEnd(Collider* other) override;

 private:
  // A machine with several colliders reaches the spot once.
  MachinesInside inside_;
};

}  // namespace bw
