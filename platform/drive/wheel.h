#pragma once
// One wheel of a wheeled machine (see VehicleController). The Wheel's object
// is the wheel's centre when the machine stands at rest on level ground; its
// axes are the wheel's: y the spring's axis, z the rolling direction before
// steering, x the axle. Its `visual` (default: its first child) is moved up
// and down by the spring, turned by the steering and spun as it rolls; the
// Wheel's own object never moves.
//
//   { "name": "WheelFL", "position": [1.2, 0.6, 2.9],
//     "components": [ { "type": "Wheel", "radius": 0.6, "steered": true, "powered": true } ],
//     "children": [ { "name": "Tyre", "components": [ { "type": "MeshShape", "mesh": "wheel" },
//                                                    { "type": "MeshDrawer" } ] } ] }
//
// The spring is set by feel rather than by raw rates: `suspensionFrequency`
// is how fast the machine bounces on it (lower is softer), and
// `suspensionDamping` how quickly the bounce dies (1 stops it without
// overshoot). Both hold for any mass the machine has.
#include "platform/core/registry.h"

namespace bw {

class Wheel : public Component {
  BW_COMPONENT(Wheel)
 public:
  // Shape and spring.
  float radius = 0.5f;               // world units
  float suspensionLength = 0.3f;     // total travel, half above and half below the rest pose
  float suspensionFrequency = 1.4f;  // Hz under the wheel's share of the weight
  float suspensionDamping = 0.7f;    // fraction of critical damping

  // What the wheel does.
  bool steered = false;
  float steerFactor = 1.0f;  // -1 turns it the other way (rear-steered machines)
  bool powered = false;
  float brakeShare = 1.0f;   // 0..1 of the brakes' strength on this wheel
  float grip = 1.0f;         // tyre friction against the ground's

  SceneObject* visual = nullptr;  // default: the first child

  // State, written by the vehicle each physics step (read-only for others).
  float steerAngle = 0.0f;   // degrees, positive turns right
  bool grounded = false;
  float load = 0.0f;         // N carried by the spring
  float offset = 0.0f;       // wheel centre above its rest pose
  float spinAngle = 0.0f;    // degrees rolled, wrapped into [0, 360)
  Vec3 contactPoint{0.0f};

  // Places `visual` for the current offset, steer angle and spin. The
  // visual's pose at the first call is its rest pose.
  void ShowPose();

 private:
  void Bind();
  bool bound_ = false;
  SceneObject* shown_ = nullptr;
  Vec3 restPosition_{0.0f};  // the visual's pose in the wheel's frame
  Quat restRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace bw
