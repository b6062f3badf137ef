/*
 * Holds the list of vehicles and one index, currentVehicleNo, that names the one in use; the other
 * methods work through that index or a lookup by name. A task selects with SetPlayer, places the
 * vehicle with SetPlayerStartingPoint, then calls SetVehicle to show it and hide the rest.
 * SetActiveVehicle must follow SetVehicle, which would otherwise hide the extra vehicle again.
 * Each late frame passes the hub's finished state to the current machine.
 */
#include "vehicles/player_controller.h"

#include <string>

#include "platform/core/field_codec.h"
#include "platform/core/log.h"
#include "platform/drive/vehicle_controller.h"
#include "sound/game_play_sound_manager.h"
#include "sound/sound_manager.h"
#include "vehicles/gameplay_hub.h"

namespace bw {

BW_REGISTER_COMPONENT(PlayerController)

void PlayerController::Describe(TypeBuilder<PlayerController>& r) {
  r.field("players", &PlayerController::players);
  r.field("currentVehicleNo", &PlayerController::currentVehicleNo);
  r.op("SetPlayer", &PlayerController::SetPlayer);
  r.op("SetVehicle", &PlayerController::SetVehicle);
  r.op("SetActiveVehicle", &PlayerController::SetActiveVehicle);
}

// No vehicle is seen until the first task sets one up.
void PlayerController::OnCreate() {
  for (VehicleProperties& entry : players)
    if (entry.VehicleObject) entry.VehicleObject->SetActive(false);
}

SceneObject* PlayerController::m_player() const {
  // Covers both the -1 left by a failed lookup and an empty list, where the default index 0 is
  // already out of range.
  if (currentVehicleNo < 0 || currentVehicleNo >= static_cast<int>(players.size())) return nullptr;
  return players[static_cast<size_t>(currentVehicleNo)].VehicleObject;
}

void PlayerController::set_m_player(SceneObject* vehicle) {
  if (currentVehicleNo < 0 || currentVehicleNo >= static_cast<int>(players.size())) return;
  players[static_cast<size_t>(currentVehicleNo)].VehicleObject = vehicle;
}

// When two entries share a name the first wins, so the later one cannot be reached by name.
int PlayerController::getVehicleIndex(PlayerName playerName) const {
  for (size_t i = 0; i < players.size(); ++i)
    if (players[i].m_playerName == playerName) return static_cast<int>(i);
  return -1;
}

SceneObject* PlayerController::getVehicle(PlayerName playerName) const {
  const int index = getVehicleIndex(playerName);
  return index < 0 ? nullptr : players[static_cast<size_t>(index)].VehicleObject;
}

// Without a current entry the answer is false, even when asked about PlayerName::none.
bool PlayerController::isPlayerEqualTo(PlayerName playerName) const {
  if (currentVehicleNo < 0 || currentVehicleNo >= static_cast<int>(players.size())) return false;
  return players[static_cast<size_t>(currentVehicleNo)].m_playerName == playerName;
}

// An unknown name sets -1, so the previous vehicle stops being current instead of staying
// selected.
void PlayerController::SetPlayer(PlayerName _playerName) { currentVehicleNo = getVehicleIndex(_playerName); }

void PlayerController::SetVehicle(PlayerName _playerName) {
  currentVehicleNo = getVehicleIndex(_playerName);
  // For an unknown name the index is -1, which matches no entry: every vehicle is hidden and the
  // pressure-brake flag becomes false.
  LockVehicles(currentVehicleNo, true);
}

void PlayerController::SetActiveVehicle(PlayerName _playerName) {
  LockVehicles(getVehicleIndex(_playerName), false);
}

// Hides nothing and leaves currentVehicleNo alone, so the listed vehicles join those already
// active.
void PlayerController::SetCharacters(const std::vector<LevelCharacters>& characters) {
  for (const LevelCharacters& character : characters) {
    const int index = getVehicleIndex(character);
    if (index < 0) continue;
    if (SceneObject* vehicle = players[static_cast<size_t>(index)].VehicleObject) vehicle->SetActive(true);
  }
}

// Moves whichever vehicle is current, so SetPlayer has to run first.
void PlayerController::SetPlayerStartingPoint(const SceneObject* newPlayerTransform) {
  Log::Debug("currentVehicleNo:" + std::to_string(currentVehicleNo));
  SceneObject* vehicle = m_player();
  if (!vehicle || !newPlayerTransform) return;
  vehicle->setPosition(newPlayerTransform->position());
  vehicle->setRotation(newPlayerTransform->rotation());
}

// With three entries and index 1, hiding others switches 0 and 2 off and 1 on; without hiding,
// only 1 is touched.
void PlayerController::LockVehicles(int _vehicleIndex, bool shouldHideOthers) {
  for (size_t i = 0; i < players.size(); ++i) {
    SceneObject* vehicle = players[i].VehicleObject;
    if (!vehicle) continue;
    if (static_cast<int>(i) == _vehicleIndex) vehicle->SetActive(true);
    else if (shouldHideOthers) vehicle->SetActive(false);
  }
  // Only the hiding form changes the vehicle in use, so an extra vehicle brought in beside it must
  // not replace its brake flag.
  if (shouldHideOthers) CarryPressureBrake(_vehicleIndex);
}

// The gameplay sounds carry the pressure-brake flag of the vehicle the
// player now drives (false when there is none), not of whichever roster
// entry happened to be visited last.
void PlayerController::CarryPressureBrake(int vehicleIndex) const {
  SoundManager* sound = SoundManager::instance;
  GamePlaySoundManager* sounds = sound ? sound->FindComponent<GamePlaySoundManager>() : nullptr;
  if (!sounds) return;
  // Checked before indexing, because -1 cast to size_t would become a huge index.
  const bool valid = vehicleIndex >= 0 && vehicleIndex < static_cast<int>(players.size());
  sounds->isPressureBrake = valid && players[static_cast<size_t>(vehicleIndex)].isPressureBrake;
}

// A finished task (and so a finished level) holds the machine in use still,
// whatever pedal is held, until the next task starts.
void PlayerController::OnLateFrame() {
  // The flag is rewritten every frame, not just set at the end, so the current machine is released
  // as soon as the hub no longer reports a finished task. An object without a VehicleController is
  // passed over.
  const GameplayHub* hub = GameplayHub::Live();
  if (!hub || !m_player()) return;
  if (VehicleController* machine = m_player()->FindComponent<VehicleController>())
    machine->holdStill = hub->TaskIsFinished();
}

}  // namespace bw
