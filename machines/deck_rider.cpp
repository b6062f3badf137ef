/*
 * Pins a machine to a deck spot by overwriting its pose each physics step. Boarding waits for the
 * roster, then makes the body kinematic; deactivation hands the body back.
 */
#include "machines/deck_rider.h"

#include "platform/core/field_codec.h"
#include "platform/physics/physics_body.h"
#include "vehicles/gameplay_hub.h"
#include "vehicles/player_controller.h"

namespace bw {

BW_REGISTER_COMPONENT(DeckRider)

void DeckRider::Describe(TypeBuilder<DeckRider>& r) {
  r.field("m_vehicleName", &DeckRider::m_vehicleName);
  r.field("deck", &DeckRider::deck);
}

void DeckRider::OnActivate() { StartRoutine(BoardWhenReady()); }

Routine DeckRider::BoardWhenReady() {
  co_await WaitUntilOrNow([] { return GameplayHub::Live() && GameplayHub::Live()->roster(); });
  SceneObject* machine = GameplayHub::Live()->roster()->getVehicle(m_vehicleName);
  rider.reset(machine);
  riderBody.reset(machine ? machine->FindComponent<PhysicsBody>() : nullptr);
  if (PhysicsBody* body = riderBody.get()) body->kinematic = true;
  // Puts the machine on the deck at once instead of at the next physics step.
  OnPhysicsStep();
}

void DeckRider::OnPhysicsStep() {
  SceneObject* machine = rider.get();
  if (!machine || !deck) return;
  machine->setPosition(deck->position());
  machine->setRotation(deck->rotation());
}

void DeckRider::OnDeactivate() {
  // Must come before the resets, which drop the only reference to the body.
  if (PhysicsBody* body = riderBody.get()) body->kinematic = false;
  rider.reset(nullptr);
  riderBody.reset(nullptr);
}

}  // namespace bw
