#pragma once
// On a road task's object, beside its PlayerConfig: once the task's machine
// is in place, hands it the surface this task lays and whether asphalt is
// painted as a strip.
//
//   { "type": "RoadConstructionTaskController", "m_RoadTextureType": "Asphalt",
//     "shouldShowLineRenderer": true }
#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "vehicles/road_texture_type.h"

namespace bw {

class RoadConstructionTaskController : public Component {
  BW_COMPONENT(RoadConstructionTaskController)
 public:
  RoadTextureType m_RoadTextureType = RoadTextureType::none;
  bool shouldShowLineRenderer = true;

  void OnActivate() override;

 private:
  Routine Initialize();
};

}  // namespace bw
