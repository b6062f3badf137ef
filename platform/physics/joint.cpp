/*
 * Describes joints to the type registry and turns them into Bullet constraints. Activation only
 * enlists a joint with the physics world; the concrete class supplies the constraint through
 * Build, from frames already expressed in each body's space. Refresh then pushes current limits
 * and motor settings into the built constraint.
 */
#include "platform/physics/joint.h"

#include "platform/core/field_codec.h"
#include "platform/core/time.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_world.h"

namespace bw {

void JointLimits::Describe(RecordBuilder<JointLimits>& r) {
  r.field("min", &JointLimits::min);
  r.field("max", &JointLimits::max);
}

void JointMotor::Describe(RecordBuilder<JointMotor>& r) {
  r.field("targetVelocity", &JointMotor::targetVelocity);
  r.field("force", &JointMotor::force);
}

BW_REGISTER_COMPONENT(Joint)
void Joint::Describe(TypeBuilder<Joint>& r) {
  r.field("connectedBody", &Joint::connectedBody);
  r.field("anchor", &Joint::anchor);
  r.field("breakForce", &Joint::breakForce);
  r.field("breakTorque", &Joint::breakTorque);
  r.field("enableCollision", &Joint::enableCollision);
}

Joint::Joint() = default;
Joint::~Joint() = default;

void Joint::OnActivate() {
  if (PhysicsWorld* w = PhysicsWorld::Get()) w->AddJoint(this);
}

void Joint::OnDeactivate() {
  if (PhysicsWorld* w = PhysicsWorld::Get()) w->RemoveJoint(this);
}

float Joint::currentForce() const {
  // No feedback record means no measured load, so the force reads as zero.
  if (!feedback_) return 0.0f;
  return glm::length(FromBt(feedback_->m_appliedForceBodyA));
}

BW_REGISTER_COMPONENT(FixedJoint)
void FixedJoint::Describe(TypeBuilder<FixedJoint>& r) { r.base<Joint>(); }

std::unique_ptr<btTypedConstraint> FixedJoint::Build(const Frames& f) {
  // Without a connected body, Bullet's shared fixed body stands for the world.
  btRigidBody& b = f.b ? *f.b : btTypedConstraint::getFixedBody();
  return std::make_unique<btFixedConstraint>(*f.a, b, f.frameInA, f.frameInB);
}

BW_REGISTER_COMPONENT(HingeJoint)
void HingeJoint::Describe(TypeBuilder<HingeJoint>& r) {
  r.base<Joint>();
  r.field("axis", &HingeJoint::axis);
  r.field("useLimits", &HingeJoint::useLimits);
  r.field("limits", &HingeJoint::limits);
  r.field("useMotor", &HingeJoint::useMotor);
  r.field("motor", &HingeJoint::motor);
}

std::unique_ptr<btTypedConstraint> HingeJoint::Build(const Frames& f) {
  if (f.b) return std::make_unique<btHingeConstraint>(*f.a, *f.b, f.pivotInA, f.pivotInB, f.axisInA, f.axisInB);
  // The one-body constructor hinges the body to the world, so only A's pivot and axis are needed.
  return std::make_unique<btHingeConstraint>(*f.a, f.pivotInA, f.axisInA);
}

void HingeJoint::Refresh() {
  // Needs a built constraint, unlike angle(), which returns 0 before there is one.
  auto* hinge = static_cast<btHingeConstraint*>(constraint());
  // Fields are in degrees and Bullet takes radians: a limit of 90 becomes about 1.571.
  if (useLimits) hinge->setLimit(glm::radians(limits.min), glm::radians(limits.max));
  else hinge->setLimit(1, -1);  // lower above upper: free
  const float step = Clocks::physicsStep();
  // Bullet caps the motor by impulse per step, not torque, hence the product: a force of 10 with a
  // 0.02 s step allows 0.2.
  hinge->enableAngularMotor(useMotor, glm::radians(motor.targetVelocity), motor.force * step);
}

float HingeJoint::angle() const {
  auto* hinge = static_cast<btHingeConstraint*>(constraint());
  return hinge ? glm::degrees(static_cast<float>(hinge->getHingeAngle())) : 0.0f;
}

}  // namespace bw
