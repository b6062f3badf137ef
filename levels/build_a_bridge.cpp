#include "levels/build_a_bridge.h"

#include "levels/game_controller.h"
#include "levels/levels_controller.h"
#include "platform/core/field_codec.h"
#include "platform/core/log.h"

namespace bw {

BW_REGISTER_COMPONENT(BuildABridge)

void BuildABridge::Describe(TypeBuilder<BuildABridge>& r) {
  r.field("bridgeNo", &BuildABridge::bridgeNo);
  r.field("bridgeConfig", &BuildABridge::bridgeConfig);
}

void BuildABridge::OnActivate() { taskRan = IsTheRunningTask(); }

// The level switches its task objects off once before the first task starts;
// only the task the sequencing is on, when it goes, has built something.
bool BuildABridge::IsTheRunningTask() const {
  const GameController* hub = GameController::instance;
  const LevelsController* levels = hub ? hub->m_levelController : nullptr;
  if (!levels) return false;
  const Level& level = levels->m_level;
  const int n = level.currentTaskNo;
  return n >= 0 && n < static_cast<int>(level.m_TaskObjects.size()) &&
         level.m_TaskObjects[static_cast<size_t>(n)] == sceneObject();
}

void BuildABridge::OnDeactivate() {
  if (!taskRan || !IsTheRunningTask()) return;
  taskRan = false;
  // A scene that closes takes the hub first: nothing is built then.
  const GameController* hub = GameController::instance;
  const int bridges = static_cast<int>(hub->bridgeControllers.size());
  if (bridgeNo < 0 || bridgeNo >= bridges) {
    Log::Error("BuildABridge on " + sceneObject()->name() + ": bridgeNo " + std::to_string(bridgeNo) +
               " is not one of the scene's " + std::to_string(bridges) + " bridges (0 to " +
               std::to_string(bridges - 1) + "); nothing is built");
    return;
  }
  if (BridgeController* bridge = hub->bridgeControllers[static_cast<size_t>(bridgeNo)])
    bridge->SetBridge(bridgeConfig);
}

}  // namespace bw
