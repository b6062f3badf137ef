#include "vehicles/player_config.h"

#include "platform/core/field_codec.h"
#include "platform/core/log.h"
#include "vehicles/gameplay_hub.h"
#include "vehicles/multiple_camera_angles_ui.h"
#include "vehicles/player_controller.h"
#include "vehicles/player_ui_controller.h"

namespace bw {

BW_REGISTER_COMPONENT(PlayerConfig)

void TaskVehicleConfig::Describe(RecordBuilder<TaskVehicleConfig>& r) {
  r.field("m_vehicleName", &TaskVehicleConfig::m_vehicleName);
  r.field("vehicleTransform", &TaskVehicleConfig::vehicleTransform);
}

void PlayerConfig::Describe(TypeBuilder<PlayerConfig>& r) {
  r.field("playerVehicleConfig", &PlayerConfig::playerVehicleConfig);
  r.field("hasPlayerStartingPoint", &PlayerConfig::hasPlayerStartingPoint);
  r.field("m_playerController", &PlayerConfig::m_playerController);
  r.field("activeVehicles", &PlayerConfig::activeVehicles);
  r.field("m_gameController", &PlayerConfig::m_gameController);
  r.field("hasPlayerInitialized", &PlayerConfig::hasPlayerInitialized);
  r.field("prevPlayer", &PlayerConfig::prevPlayer);
}

bool PlayerConfig::TaskVehicleReady(const Component& taskPart) {
  const PlayerConfig* config = taskPart.FindComponent<PlayerConfig>();
  return GameplayHub::Live() && config && config->hasPlayerInitialized;
}

void PlayerConfig::OnActivate() { StartRoutine(Initialize()); }

// A task shown again sets its vehicle up again; its controllers (whichever
// of them comes alive first) must wait for that set-up, not run on the
// strength of the previous one.
void PlayerConfig::OnDeactivate() { hasPlayerInitialized = false; }

Routine PlayerConfig::Initialize() {
  Log::Debug("this:" + sceneObject()->name());
  while (!m_gameController) {
    m_gameController = GameplayHub::Live();
    co_await NextFrame();
  }
  m_playerController = m_gameController->roster();
  if (!m_playerController) co_return;
  // Before the first task no vehicle is in use, although the roster's index
  // already names entry 0: that hidden vehicle must count as a change, or a
  // first task driving it would get no panels and no camera view.
  SceneObject* current = m_playerController->m_player();
  prevPlayer = current && current->ownActive() ? current : nullptr;
  m_playerController->SetPlayer(playerVehicleConfig.m_vehicleName);

  SceneObject* self = sceneObject();
  playerVehicleConfig.vehicleTransform = self->childCount() > 0 ? self->child(0) : nullptr;
  if (hasPlayerStartingPoint && playerVehicleConfig.vehicleTransform) {
    Log::Debug("playerTransform:" + playerVehicleConfig.vehicleTransform->parent()->name());
    m_playerController->SetPlayerStartingPoint(playerVehicleConfig.vehicleTransform);
  }
  m_playerController->SetVehicle(playerVehicleConfig.m_vehicleName);
  PlaceFurtherVehicles();

  // A vehicle the roster does not hold leaves the task's controllers waiting.
  if (!m_playerController->m_player()) co_return;
  RebuildControlsIfChanged();
  hasPlayerInitialized = true;
}

void PlayerConfig::PlaceFurtherVehicles() {
  for (const TaskVehicleConfig& entry : activeVehicles) {
    SceneObject* vehicle = m_playerController->getVehicle(entry.m_vehicleName);
    if (!vehicle) continue;
    m_playerController->SetActiveVehicle(entry.m_vehicleName);
    Log::Debug("otherVehicleTransform:" + vehicle->name());
    if (!entry.vehicleTransform) continue;
    vehicle->setPosition(entry.vehicleTransform->position());
    vehicle->setRotation(entry.vehicleTransform->rotation());
  }
}

// Panels and camera belong to the vehicle: a task that keeps the previous
// vehicle keeps them as they are.
void PlayerConfig::RebuildControlsIfChanged() {
  SceneObject* vehicle = m_playerController->m_player();
  if (prevPlayer == vehicle) return;
  if (PlayerUIController* panels = vehicle->FindComponent<PlayerUIController>())
    panels->StartRoutine(panels->Initialize());
  if (MultipleCameraAnglesUI* views = m_gameController->cameraAngles()) views->ResetCamera();
}

}  // namespace bw
