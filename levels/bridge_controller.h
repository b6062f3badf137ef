#pragma once
// One bridge under construction: four pieces and a table with one state per
// level (entry i is how the bridge stands when level i + 1 begins). The
// table is the bridge's growth from level to level; within a level the
// tasks that build replace the current level's entry (BuildABridge).
//
//   { "type": "BridgeController", "cementMaterial": "cement", "roadMaterial": "road",
//     "bridge": { "Pillar": "./Pillar", "Road": "./Deck", "RightSlab": "./RightSlab",
//                 "LeftSlab": "./LeftSlab" },
//     "bridgeConfig": [ { "hasPillar": false, "m_RoadTextureType": "none" }, ... ] }
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/render/material.h"
#include "vehicles/road_texture_type.h"

namespace bw {

// The pieces of one bridge.
struct Bridge {
  SceneObject* Pillar = nullptr;
  // The deck; its renderer's first material shows the deck surface.
  SceneObject* Road = nullptr;
  SceneObject* RightSlab = nullptr;
  SceneObject* LeftSlab = nullptr;

  static void Describe(RecordBuilder<Bridge>& r);
};

// One state of a bridge: the pieces that stand and the deck material
// (Road: road, none: cement, Asphalt: left as it is).
struct BridgeConfig {
  bool hasPillar = false;
  bool hasRoad = false;
  bool hasRightSlab = false;
  bool hasLeftSlab = false;
  RoadTextureType m_RoadTextureType = RoadTextureType::Road;

  static void Describe(RecordBuilder<BridgeConfig>& r);
};

class BridgeController : public Component {
  BW_COMPONENT(BridgeController)
 public:
  MaterialRef cementMaterial;
  MaterialRef roadMaterial;
  Bridge bridge;
  // One entry per level, index = level number - 1.
  std::vector<BridgeConfig> bridgeConfig;

  // Stores the state as the current level's entry and shows it.
  void SetBridge(const BridgeConfig& _bridgeConfig);
  // Shows the current level's entry.
  void BuildBridge();
  // Index of the current level's entry (level number - 1).
  int level() const { return currentLevel; }
  // True when the table holds an entry for the current level.
  bool HasCurrentEntry() const;

  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  void ShowDeckMaterial(RoadTextureType type);

  int currentLevel = 0;
};

}  // namespace bw
