#pragma once
// A worker on foot. The character is an upright capsule moved by code (its
// PhysicsBody is made kinematic): it walks where the stick or the keys point,
// seen from the camera (up on the stick walks away from the camera), turns
// to face where it walks, steps up kerbs and walks slopes up to maxSlope,
// slides along walls and falls when the ground runs out. Triggers see it as
// usual, and it pushes loose objects out of its way.
//
//   { "type": "PhysicsBody", "kinematic": true },
//   { "type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0] },
//   { "type": "WalkingCharacter", "walkSpeed": 2.5, "leftLeg": "./Body/LegL", "rightLeg": "./Body/LegR" }
//
// The root's origin is at the feet. The capsule's size comes from the
// CapsuleCollider on the same object when there is one. The walk animation
// swings the given legs and arms about their local x axes from the pose they
// had when first given, and bobs `body`; any of them may be left empty.
#include <string>

#include "platform/core/registry.h"

namespace bw {

class PhysicsBody;

class WalkingCharacter : public Component {
  BW_COMPONENT(WalkingCharacter)
 public:
  // Input: x right, y ahead, as the view shows them; length up to 1.
  Vec2 move{0.0f};
  bool useInputAxes = true;  // read the axes below into `move` every step
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  SceneObject* viewCamera = nullptr;  // default: the main camera

  // Walking.
  float walkSpeed = 2.5f;      // m/s at full stick
  float acceleration = 12.0f;  // m/s^2 to get going and to stop
  float turnSpeed = 540.0f;    // degrees per second to face the way it walks
  float gravityScale = 1.0f;
  float stepHeight = 0.35f;    // kerbs up to this high are stepped onto
  float maxSlope = 45.0f;      // degrees; steeper ground is a wall
  float radius = 0.3f;         // used when there is no CapsuleCollider
  float height = 1.8f;

  // Walk animation.
  SceneObject* body = nullptr;  // bobs up and down
  SceneObject* leftLeg = nullptr;
  SceneObject* rightLeg = nullptr;
  SceneObject* leftArm = nullptr;
  SceneObject* rightArm = nullptr;
  float strideLength = 1.3f;  // metres per full cycle of the legs
  float legSwing = 30.0f;     // degrees
  float armSwing = 20.0f;     // degrees
  float bobHeight = 0.04f;

  // Readouts.
  bool isGrounded() const { return grounded_; }
  Vec3 velocity() const { return velocity_; }
  float walkPhase() const { return phase_; }  // radians

  void OnCreate() override;
  void OnPhysicsStep() override;
  void OnFrame() override;

 private:
  struct Limb {
    SceneObject* object = nullptr;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  void TakeShape();
  Vec3 WishDirection() const;
  void Face(const Vec3& direction, float dt);
  Vec3 MoveAcross(Vec3 centre, Vec3 motion);
  static void Remember(Limb& limb, SceneObject* object);
  void Swing(const Limb& limb, float degrees) const;

  PhysicsBody* body_ = nullptr;
  float capsuleRadius_ = 0.3f, capsuleHeight_ = 1.8f;
  Vec3 capsuleCentre_{0.0f, 0.9f, 0.0f};  // capsule centre above the feet, local
  Vec3 velocity_{0.0f};
  bool grounded_ = false;
  float phase_ = 0.0f;
  float stride_ = 0.0f;  // 0..1 how far the limbs swing now
  Limb bodyRest_, leftLegRest_, rightLegRest_, leftArmRest_, rightArmRest_;
};

}  // namespace bw
