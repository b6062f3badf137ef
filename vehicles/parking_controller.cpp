/*
 * Turns trigger contacts into arrivals: inside_ filters the contacts, and an arrival may hide the
 * spot and then either advances the sequence above it or completes the task at once.
 */
#include "vehicles/parking_controller.h"

#include "platform/core/field_codec.h"
#include "platform/physics/collider.h"
#include "vehicles/gameplay_hub.h"
#include "vehicles/multiple_parking_controller.h"

namespace bw {

BW_REGISTER_COMPONENT(ParkingController)

void ParkingController::Describe(TypeBuilder<ParkingController>& r) {
  r.field("shouldHidePointer", &ParkingController::shouldHidePointer);
  r.field("shouldCompleteTask", &ParkingController::shouldCompleteTask);
  r.field("m_MultipleParkingController", &ParkingController::m_MultipleParkingController);
}

void ParkingController::OnCreate() {
  if (SceneObject* parent = sceneObject()->parent())
    m_MultipleParkingController = parent->FindInParents<MultipleParkingController>(true);
}

// Shown again, the spot starts empty: what was inside when it was hidden
// never told it that it left.
void ParkingController::OnActivate() { inside_ = MachinesInside(); }

void ParkingController::OnTriggerEnd(Collider* other) { inside_.Leave(other); }

void ParkingController::OnTriggerBegin(Collider* other) {
  if (!inside_.Enter(other)) return;
  // The sequence hides a spot only when it moves on to the next, so after the last one this flag
  // alone hides the spot.
  if (shouldHidePointer) sceneObject()->SetActive(false);
  if (!shouldCompleteTask) return;
  if (m_MultipleParkingController) {
    // A spot in a sequence leaves completion to the sequence, which reports it after the last spot
    // and with its own delay.
    m_MultipleParkingController->RemoveParking();
    return;
  }
  GameplayHub* hub = GameplayHub::Live();
  if (hub && hub->HasLevels()) hub->TaskComplete(0.0f);
}

}  // namespace bw
