/*
 * Runs a routine on activation that waits for the task vehicle, then sets its physics body free or
 * freezes it on all axes. The roster is read only after the wait, which replaces a value set by
 * content.
 */
#include "vehicles/driving_task_controller.h"

#include "platform/core/field_codec.h"
#include "platform/physics/physics_body.h"
#include "vehicles/gameplay_hub.h"
#include "vehicles/multiple_camera_angles_ui.h"
#include "vehicles/player_config.h"
#include "vehicles/player_controller.h"

namespace bw {

BW_REGISTER_COMPONENT(DrivingTaskController)

void DrivingTaskController::Describe(TypeBuilder<DrivingTaskController>& r) {
  r.field("m_PlayerController", &DrivingTaskController::m_PlayerController);
  r.field("shouldMove", &DrivingTaskController::shouldMove);
}

void DrivingTaskController::OnActivate() { StartRoutine(Initialize()); }

Routine DrivingTaskController::Initialize() {
  co_await WaitUntilOrNow([this] { return PlayerConfig::TaskVehicleReady(*this); });
  GameplayHub* hub = GameplayHub::Live();
  m_PlayerController = hub->roster();
  SceneObject* vehicle = m_PlayerController ? m_PlayerController->m_player() : nullptr;
  PhysicsBody* body = vehicle ? vehicle->FindComponent<PhysicsBody>() : nullptr;
  // Without a vehicle or body the routine ends here, so the camera view is not changed either.
  if (!body) co_return;
  if (shouldMove) {
    body->frozenAxes = FrozenAxes::None;
    co_return;
  }
  body->frozenAxes = FrozenAxes::All;
  // The argument counts from 0, so 1 picks the second view of a vehicle that has at least two.
  if (MultipleCameraAnglesUI* views = hub->cameraAngles()) views->ChangeCamera(1);
}

}  // namespace bw
