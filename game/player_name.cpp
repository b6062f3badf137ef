/*
 * Binds the roster and level-character records to their content field names; both use the key
 * "m_playerName", each for its own member.
 */
#include "game/player_name.h"

#include "platform/core/field_codec.h"

namespace bw {

void VehicleProperties::Describe(RecordBuilder<VehicleProperties>& r) {
  r.field("m_playerName", &VehicleProperties::m_playerName);
  r.field("VehicleObject", &VehicleProperties::VehicleObject);
  r.field("isPressureBrake", &VehicleProperties::isPressureBrake);
}

void LevelCharacters::Describe(RecordBuilder<LevelCharacters>& r) {
  r.field("m_playerName", &LevelCharacters::m_playerName);
}

}  // namespace bw
