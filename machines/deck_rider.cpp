#include "machines/deck_rider.h"

#include "platform/core/field_codec.h"
#include "platform/physics/rigidbody.h"
#include "vehicles/gameplay_hub.h"
#include "vehicles/player_config.h"
#include "vehicles/player_controller.h"

namespace bw {

BW_REGISTER_COMPONENT(DeckRider)

void DeckRider::Describe(TypeBuilder<DeckRider>& r) { r.field("deck", &DeckRider::deck); }

void DeckRider::OnCreate() { playerConfig = FindComponent<PlayerConfig>(); }

void DeckRider::OnActivate() { StartRoutine(BoardWhenReady()); }

Routine DeckRider::BoardWhenReady() {
  while (!playerConfig || !playerConfig->hasPlayerInitialized) co_await NextFrame();
  const GameplayHub* hub = GameplayHub::live;
  rider = hub && hub->roster() ? hub->roster()->m_player() : nullptr;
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
