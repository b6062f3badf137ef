#pragma once
// On every task object that hands the player a vehicle or worker. Each
// time the task object is shown, it makes the task's vehicle the roster's
// current and only active one (at the task's start point, its first child,
// when hasPlayerStartingPoint), brings in and places the task's further
// vehicles, and, when the vehicle changed, rebuilds the control panels and
// resets the camera view. Then it raises hasPlayerInitialized, which the
// task's other controllers wait for.
//
//   { "type": "PlayerConfig", "playerVehicleConfig": { "m_vehicleName": "Dumper" },
//     "hasPlayerStartingPoint": true,
//     "activeVehicles": [ { "m_vehicleName": "ScoopTank", "vehicleTransform": "./TankPlace" } ] }
#include <vector>

#include "game/player_name.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class GameplayHub;
class PlayerController;

// A vehicle of a task and where it stands.
struct TaskVehicleConfig {
  PlayerName m_vehicleName = PlayerName::none;
  SceneObject* vehicleTransform = nullptr;

  static void Describe(RecordBuilder<TaskVehicleConfig>& r);  // in player_config.cpp
};

class PlayerConfig : public Component {
  BW_COMPONENT(PlayerConfig)
 public:
  // Its place is the task object's first child, taken at set-up.
  TaskVehicleConfig playerVehicleConfig;
  bool hasPlayerStartingPoint = false;
  PlayerController* m_playerController = nullptr;
  std::vector<TaskVehicleConfig> activeVehicles;
  GameplayHub* m_gameController = nullptr;
  // Set when this activation's set-up has finished.
  bool hasPlayerInitialized = false;
  // The vehicle in use when the set-up began; null when none was shown.
  SceneObject* prevPlayer = nullptr;

  // What a task's other controllers wait for before they touch its machine:
  // the hub exists and the PlayerConfig beside `taskPart` has finished.
  static bool TaskVehicleReady(const Component& taskPart);

  void OnActivate() override;
  void OnDeactivate() override;

 private:
  Routine Initialize();
  void PlaceFurtherVehicles();
  void RebuildControlsIfChanged();
};

}  // namespace bw
