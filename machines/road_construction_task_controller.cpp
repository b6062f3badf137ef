/*
 * Copies a road task's two surface settings to the machine in use. Each activation starts a
 * routine that waits for the task's vehicle, then finds the current player's machine through the
 * hub's roster. The values go straight into the public fields of its RoadConstructionController,
 * which reads them at the next patch contact.
 */
#include "machines/road_construction_task_controller.h"

#include "machines/road_construction_controller.h"
#include "platform/core/field_codec.h"
#include "vehicles/gameplay_hub.h"
#include "vehicles/player_config.h"
#include "vehicles/player_controller.h"

namespace bw {

BW_REGISTER_COMPONENT(RoadConstructionTaskController)

void RoadConstructionTaskController::Describe(TypeBuilder<RoadConstructionTaskController>& r) {
  r.field("m_RoadTextureType", &RoadConstructionTaskController::m_RoadTextureType);
  r.field("shouldShowLineRenderer", &RoadConstructionTaskController::shouldShowLineRenderer);
}

void RoadConstructionTaskController::OnActivate() { StartRoutine(Initialize()); }

Routine RoadConstructionTaskController::Initialize() {
  co_await WaitUntilOrNow([this] { return PlayerConfig::TaskVehicleReady(*this); });
  const PlayerController* roster = GameplayHub::Live()->roster();
  SceneObject* machine = roster ? roster->m_player() : nullptr;
  auto* road = machine ? machine->FindInChildren<RoadConstructionController>(true) : nullptr;
  // No roster, no machine or a machine without the controller all end here, with nothing written.
  if (!road) co_return;
  road->m_RoadTextureType = m_RoadTextureType;
  road->shouldShowLineRenderer = shouldShowLineRenderer;
}

}  // namespace bw
