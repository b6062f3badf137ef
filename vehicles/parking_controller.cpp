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

void ParkingController::OnTriggerBegin(Collider* other) {
  if (!other || !other->sceneObject()->HasTag("Player")) return;
  if (shouldHidePointer) sceneObject()->SetActive(false);
  if (!shouldCompleteTask) return;
  if (m_MultipleParkingController) {
    m_MultipleParkingController->RemoveParking();
    return;
  }
  GameplayHub* hub = GameplayHub::live;
  if (hub && hub->HasLevels()) hub->TaskComplete(0.0f);
}

}  // namespace bw
