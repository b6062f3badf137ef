#include "levels/bridge_controller.h"

#include <algorithm>
#include <string>

#include "flow/scene_controller.h"
#include "levels/game_controller.h"
#include "levels/levels_controller.h"
#include "platform/core/field_codec.h"
#include "platform/core/log.h"
#include "platform/render/renderer.h"

namespace bw {

BW_REGISTER_COMPONENT(BridgeController)

void Bridge::Describe(RecordBuilder<Bridge>& r) {
  r.field("Pillar", &Bridge::Pillar);
  r.field("Road", &Bridge::Road);
  r.field("RightSlab", &Bridge::RightSlab);
  r.field("LeftSlab", &Bridge::LeftSlab);
}

void BridgeConfig::Describe(RecordBuilder<BridgeConfig>& r) {
  r.field("hasPillar", &BridgeConfig::hasPillar);
  r.field("hasRoad", &BridgeConfig::hasRoad);
  r.field("hasRightSlab", &BridgeConfig::hasRightSlab);
  r.field("hasLeftSlab", &BridgeConfig::hasLeftSlab);
  r.field("m_RoadTextureType", &BridgeConfig::m_RoadTextureType);
}

void BridgeController::Describe(TypeBuilder<BridgeController>& r) {
  r.field("cementMaterial", &BridgeController::cementMaterial);
  r.field("roadMaterial", &BridgeController::roadMaterial);
  r.field("bridge", &BridgeController::bridge);
  r.field("bridgeConfig", &BridgeController::bridgeConfig);
  r.field("currentLevel", &BridgeController::currentLevel);
  r.op("BuildBridge", &BridgeController::BuildBridge);
}

namespace {
void ShowPiece(SceneObject* piece, bool shown) {
  if (piece) piece->SetActive(shown);
}
}  // namespace

bool BridgeController::HasCurrentEntry() const {
  return currentLevel >= 0 && currentLevel < static_cast<int>(bridgeConfig.size());
}

void BridgeController::OnFirstFrame() {
  // Outside a level (a showroom of the valley) the bridge stands as built.
  if (!SceneController::instance) return;
  currentLevel = LevelsController::PlayingLevel() - 1;
  // A table shorter than the levels is a content fault: the bridge then
  // keeps the pieces the scene gave it rather than reading past its end.
  if (!HasCurrentEntry()) {
    Log::Error(sceneObject()->path() + ": bridgeConfig has no entry for level " +
               std::to_string(currentLevel + 1));
    return;
  }
  SetBridge(bridgeConfig[static_cast<size_t>(currentLevel)]);
}

// The hub lists bridges by reference; a bridge going away takes itself off
// so that a task ending later finds no bridge rather than a freed one.
void BridgeController::OnDestroyed() {
  GameController* hub = GameController::instance;
  if (!hub) return;
  std::replace(hub->bridgeControllers.begin(), hub->bridgeControllers.end(), this,
               static_cast<BridgeController*>(nullptr));
}

void BridgeController::SetBridge(const BridgeConfig& _bridgeConfig) {
  if (!HasCurrentEntry()) return;
  bridgeConfig[static_cast<size_t>(currentLevel)] = _bridgeConfig;
  BuildBridge();
}

void BridgeController::BuildBridge() {
  if (!HasCurrentEntry()) return;
  const BridgeConfig& c = bridgeConfig[static_cast<size_t>(currentLevel)];
  ShowPiece(bridge.Pillar, c.hasPillar);
  ShowPiece(bridge.Road, c.hasRoad);
  ShowPiece(bridge.RightSlab, c.hasRightSlab);
  ShowPiece(bridge.LeftSlab, c.hasLeftSlab);
  ShowDeckMaterial(c.m_RoadTextureType);
}

// The deck keeps its material under Asphalt: the asphalt is what the road
// machine painted, or what the deck was given in the scene.
void BridgeController::ShowDeckMaterial(RoadTextureType type) {
  if (type == RoadTextureType::Asphalt) return;
  const bool road = type == RoadTextureType::Road;
  Log::Debug(road ? "Road" : "None");
  Renderer* deck = bridge.Road ? bridge.Road->FindComponent<Renderer>() : nullptr;
  const MaterialRef& material = road ? roadMaterial : cementMaterial;
  if (deck && material) deck->setBaseMaterial(0, material);
}

}  // namespace bw
