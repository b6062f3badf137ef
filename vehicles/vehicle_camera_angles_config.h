#pragma once
// A vehicle's list of camera views: the views the content lists, in its
// order, or else this object's children, in order, collected once when it is
// created. A listed view may stand anywhere on the vehicle, e.g. on a part
// that turns, so that a fixed view turns with it. `measureFrom` is the part of
// the machine that must reach the task's target (the crane's hook, the forks):
// the pointers' metres are its way there. Empty: the machine itself.
//
//   { "type": "VehicleCameraAnglesConfig", "m_cameraAngles": ["./Follow", "../House/Side"],
//     "measureFrom": "/Upper/Boom/.../Hook" }
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class VehicleCameraAnglesConfig : public Component {
  BW_COMPONENT(VehicleCameraAnglesConfig)
 public:
  std::vector<SceneObject*> m_cameraAngles;
  SceneObject* measureFrom = nullptr;

  void OnCreate() override;
};

}  // namespace bw
