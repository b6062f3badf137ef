#pragma once
// Every vehicle and worker a task can hand to the player. The values are
// stored as plain integers in scene records: never renumber them.
#include "platform/core/registry.h"

namespace bw {

BW_DECLARE_ENUM(PlayerName, (none, 0), (ScoopTank, 1), (LifterCrane, 2), (CutterCrane, 3), (ForkLifter, 4),
    (RoadRoller, 5), (Dumper, 6), (Worker1, 7), (Worker2, 8), (StandLifter, 9))

// One roster entry: which vehicle, its root object, its pressure brake.
struct VehicleProperties {
  PlayerName m_playerName = PlayerName::none;
  SceneObject* VehicleObject = nullptr;
  bool isPressureBrake = false;

  static void Describe(RecordBuilder<VehicleProperties>& r);
};

// A vehicle or character named in a level's content.
struct LevelCharacters {
  PlayerName m_playerName = PlayerName::none;

  static void Describe(RecordBuilder<LevelCharacters>& r);
};

}  // namespace bw
