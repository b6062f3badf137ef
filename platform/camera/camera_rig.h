#pragma once
// The camera rig: put it on the main camera. Every frame (OnLateFrame, after
// the machines have moved) it places its object by its mode:
//
//   Fixed         the camera stands at `fixedPositionTarget`; it looks at
//                 `target` when that is another object, else it takes the
//                 fixed target's rotation.
//   SmoothFollow  the camera trails `target` from behind: smoothFollowDistance
//                 back along the target's heading and
//                 smoothFollowDistance x viewHeightRatio + height above it,
//                 looking at the point `height` above the target. It swings
//                 round behind a turning target (rotationDamping) and eases
//                 up and down (heightDamping).
//   Orbit         the camera circles `target` at orbitDistance: orbitX turns
//                 it about the vertical axis (0 looks along +z), orbitY raises
//                 it (degrees above the horizon). Dragging over the 3D view
//                 turns it, a pinch or the mouse wheel moves it in and out,
//                 inside minDistance..maxDistance and
//                 minVerticalAngle..maxVerticalAngle.
//
// Every field may be overwritten at any time; the next frame uses the new
// values. A new target or mode puts the camera straight into place rather
// than flying it across the map. In both moving modes the camera stays out
// of the ground and walls between it and the target (the target's own
// machine does not count).
//
//   { "type": "CameraRig", "mode": "SmoothFollow", "target": "/Dumper/LookAt", "height": 1 }
#include "platform/core/registry.h"

namespace bw {

BW_DECLARE_ENUM(CameraRigMode, (Fixed, 0), (SmoothFollow, 1), (Orbit, 2))

class CameraRig : public Component {
  BW_COMPONENT(CameraRig)
 public:
  CameraRigMode mode = CameraRigMode::SmoothFollow;
  SceneObject* target = nullptr;               // what the camera looks at
  SceneObject* fixedPositionTarget = nullptr;  // where it stands in Fixed mode

  // Smooth follow.
  float viewHeightRatio = 0.5f;
  float smoothFollowDistance = 6.0f;
  float height = 0.0f;           // added above the target, to the camera and its aim
  float heightDamping = 2.0f;    // per second; 0 freezes the height
  float rotationDamping = 3.0f;  // per second; 0 freezes the heading

  // Orbit.
  float orbitX = 0.0f;  // degrees about the vertical
  float orbitY = 0.0f;  // degrees above the horizon
  float orbitDistance = 6.0f;
  float minDistance = 0.5f;
  float maxDistance = 6.0f;
  float minVerticalAngle = 6.0f;
  float maxVerticalAngle = 6.0f;
  float xSpeed = 180.0f;            // degrees per screen height dragged sideways
  float ySpeed = 120.0f;            // degrees per screen height dragged up or down
  float zoomSpeed = 0.5f;           // distance per wheel notch
  float pinchSpeed = 8.0f;          // distance per screen height pinched
  bool orbitFollowsHeading = false;  // orbitX counts from the target's heading, not from +z

  // Keeping clear of the world.
  bool avoidObstacles = true;
  float obstacleMargin = 0.3f;   // kept between the camera and what it would have been inside
  float groundClearance = 0.5f;  // least height above the ground below

  // The next frame jumps to the wanted pose instead of easing towards it.
  void Snap() { snap_ = true; }

  void OnLateFrame() override;

 private:
  void PlaceFixed();
  void PlaceFollow(float dt, bool jump);
  void PlaceOrbit();
  Vec3 KeepClear(const Vec3& aim, const Vec3& wanted) const;
  const SceneObject* TargetMachine() const;

  bool snap_ = true;
  CameraRigMode lastMode_ = CameraRigMode::SmoothFollow;
  const SceneObject* lastTarget_ = nullptr;
  float followYaw_ = 0.0f;     // degrees
  float followHeight_ = 0.0f;  // world height of the camera
};

}  // namespace bw
