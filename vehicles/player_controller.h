#pragma once
// The roster: every vehicle and worker of the gameplay scene, placed below
// this object, and which of them the player controls now. Nothing is made
// or destroyed while a level runs; tasks only move and switch vehicles.
//
//   { "type": "PlayerController", "players": [
//       { "m_playerName": "Dumper", "VehicleObject": "./Dumper", "isPressureBrake": true } ] }
#include <vector>

#include "game/player_name.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class PlayerController : public Component {
  BW_COMPONENT(PlayerController)
 public:
  std::vector<VehicleProperties> players;
  // Index into players of the current vehicle; -1 for none.
  int currentVehicleNo = 0;

  // The current vehicle's root object; null when there is none.
  SceneObject* m_player() const;
  // Replaces the current entry's object; does nothing without a current vehicle.
  void set_m_player(SceneObject* vehicle);

  // First entry with that name, or -1 / null.
  int getVehicleIndex(PlayerName playerName) const;
  int getVehicleIndex(const LevelCharacters& player) const { return getVehicleIndex(player.m_playerName); }
  SceneObject* getVehicle(PlayerName playerName) const;
  SceneObject* getVehicle(const LevelCharacters& player) const { return getVehicle(player.m_playerName); }
  bool isPlayerEqualTo(PlayerName playerName) const;

  // Makes the named vehicle current without switching anything on or off.
  void SetPlayer(PlayerName _playerName);
  // Makes the named vehicle current and the only active one.
  void SetVehicle(PlayerName _playerName);
  // Activates the named vehicle beside the others; the current one stays.
  void SetActiveVehicle(PlayerName _playerName);
  // Activates each listed vehicle; names not in the roster are skipped.
  void SetCharacters(const std::vector<LevelCharacters>& characters);
  // Puts the current vehicle at the world pose of `newPlayerTransform`.
  void SetPlayerStartingPoint(const SceneObject* newPlayerTransform);

  void OnCreate() override;
  // Once the level is done the machine in use comes to rest: a pedal still held
  // as the last task ends no longer drives it on behind the end screen.
  void OnLateFrame() override;

 private:
  void LockVehicles(int _vehicleIndex, bool shouldHideOthers);
  void CarryPressureBrake(int vehicleIndex) const;
};

}  // namespace bw
