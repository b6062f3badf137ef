#pragma once
// On a task object that builds: when the task is over (the level's
// sequencing switches it off after it ran) the bridge bridgeNo of the hub's
// list takes the state this task leaves. A task that never ran builds
// nothing, and one run builds once.
//
//   { "type": "BuildABridge", "bridgeNo": 0,
//     "bridgeConfig": { "hasPillar": true, "m_RoadTextureType": "none" } }
#include "levels/bridge_controller.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class BuildABridge : public Component {
  BW_COMPONENT(BuildABridge)
 public:
  int bridgeNo = 0;
  BridgeConfig bridgeConfig;

  void OnActivate() override;
  void OnDeactivate() override;

 private:
  bool IsTheRunningTask() const;

  bool taskRan = false;
};

}  // namespace bw
