#include "machines/deck_rider.h"

#include "platform/core/field_codec.h"
#include "platform/physics/rigidbody.h"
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
  while (!GameplayHub::live || !GameplayHub::live->roster()) co_await NextFrame();
  rider = GameplayHub::live->roster()->getVehicle(m_vehicleName);
  riderBody = rider ? rider->FindComponent<Rigidbody>() : nullptr;
  if (riderBody) riderBody->isKinematic = true;
  OnPhysicsStep();
}

void DeckRider::OnPhysicsStep() {
  if (!rider || !deck) return;
  rider->setPosition(deck->position());
  rider->setRotation(deck->rotation());
}

void DeckRider::OnDeactivate() {
  if (riderBody) riderBody->isKinematic = false;
  rider = nullptr;
  riderBody = nullptr;
}

}  // namespace bw
