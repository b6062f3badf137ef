#pragma once
// A vehicle's list of camera views: this object's children, in order,
// collected once when it is created.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class VehicleCameraAnglesConfig : public Component {
  BW_COMPONENT(VehicleCameraAnglesConfig)
 public:
  std::vector<SceneObject*> m_cameraAngles;

  void OnCreate() override;
};

}  // namespace bw
