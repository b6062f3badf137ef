#pragma once
// One camera view of a vehicle: a full set of camera rig settings. View
// objects are the children of the vehicle's VehicleCameraAnglesConfig.
//
//   { "type": "MyVehicleViewConfig", "mode": "Orbit", "startOrbitX": 30, "distance": 9 }
#include "platform/camera/camera_rig.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class MyVehicleViewConfig : public Component {
  BW_COMPONENT(MyVehicleViewConfig)
 public:
  SceneObject* lookAtPoint = nullptr;  // empty: the view object itself
  CameraRigMode mode = CameraRigMode::SmoothFollow;
  float viewHeightRatio = 0.5f;
  float smoothFollowDistance = 6.0f;
  float startOrbitX = 0.0f;  // degrees about the vertical
  float startOrbitY = 0.0f;  // degrees of elevation
  float distance = 6.0f;
  float minDistance = 0.5f;
  float maxDistance = 6.0f;
  float minVerticalAngle = 6.0f;
  float maxVerticalAngle = 6.0f;
};

}  // namespace bw
