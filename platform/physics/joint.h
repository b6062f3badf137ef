#pragma once
// The base of the joints. A joint sits next to a PhysicsBody and ties it to
// `connectedBody` (or to the world when that is empty). Above `breakForce`
// (or `breakTorque`) the joint breaks once: the components on its object get
// OnJointBroken with the force that broke it, and the joint is destroyed.
#include <memory>

#include "platform/core/registry.h"
#include "platform/physics/physics.h"

class btTypedConstraint;
struct btJointFeedback;

namespace bw {

class PhysicsWorld;
class PhysicsBody;

class Joint : public Component {
  BW_COMPONENT(Joint)
 public:
  Joint();  // out of line: the Bullet types are incomplete here
  ~Joint() override;

  PhysicsBody* connectedBody = nullptr;
  Vec3 anchor{0.0f};  // in the object's local space
  float breakForce = kInfinity;
  float breakTorque = kInfinity;
  bool enableCollision = false;

  bool broken() const { return broken_; }
  // Force the joint carried in the last step (newtons, on this body).
  float currentForce() const;

  void OnActivate() override;
  void OnDeactivate() override;

 protected:
  // Frames in each body's Bullet frame, for the concrete joint to build on.
  struct Frames;
  virtual std::unique_ptr<btTypedConstraint> Build(const Frames& frames) = 0;
  // Called once per step while built (motors, limits changed by code).
  virtual void Refresh() {}
  btTypedConstraint* constraint() const { return constraint_.get(); }

 private:
  friend class PhysicsWorld;
  int id_ = -1;
  bool broken_ = false;
  bool built_ = false;
  std::unique_ptr<btTypedConstraint> constraint_;
  std::unique_ptr<btJointFeedback> feedback_;
  PhysicsBody* builtSelf_ = nullptr;
  PhysicsBody* builtOther_ = nullptr;
  float builtBreakForce_ = 0.0f, builtBreakTorque_ = 0.0f;
};

// Holds the two bodies in their current relative pose.
class FixedJoint : public Joint {
  BW_COMPONENT(FixedJoint)
 protected:
  std::unique_ptr<btTypedConstraint> Build(const Frames& frames) override;
};

struct JointLimits {
  float min = 0.0f;  // degrees
  float max = 0.0f;
  static void Describe(RecordBuilder<JointLimits>& r);
};

struct JointMotor {
  float targetVelocity = 0.0f;  // degrees per second
  float force = 0.0f;           // most torque the motor may use
  static void Describe(RecordBuilder<JointMotor>& r);
};

// Turns about `axis` (local) through `anchor`.
class HingeJoint : public Joint {
  BW_COMPONENT(HingeJoint)
 public:
  Vec3 axis{1.0f, 0.0f, 0.0f};
  bool useLimits = false;
  JointLimits limits;
  bool useMotor = false;
  JointMotor motor;

  float angle() const;  // degrees from the pose it was built in

 protected:
  std::unique_ptr<btTypedConstraint> Build(const Frames& frames) override;
  void Refresh() override;
};

}  // namespace bw
