/*
 * Drives a tracked hull by forces on its Bullet body, once per physics step. A step settles the
 * inputs, decides whether a sleeping machine may stay asleep, lays out the rollers if their fields
 * changed, and then solves the springs. The summed roller loads and normals define the ground
 * plane and the grip available; within those, one force at the centre of mass handles speed and
 * side slip, and one torque handles turning. The speed readouts are by-products of the same step,
 * so they keep their last values while the machine sleeps.
 */
#include "platform/drive/tank_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/field_codec.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/drive/kit_physics.h"
#include "platform/input/input.h"
#include "platform/physics/bullet_access.h"
#include "platform/physics/physics_body.h"

namespace bw {

BW_REGISTER_COMPONENT(TankController)

void TankController::Describe(TypeBuilder<TankController>& r) {
  r.field("horizontal", &TankController::horizontal);
  r.field("vertical", &TankController::vertical);
  r.field("useInputAxes", &TankController::useInputAxes);
  r.field("horizontalAxis", &TankController::horizontalAxis);
  r.field("verticalAxis", &TankController::verticalAxis);
  r.field("engineOn", &TankController::engineOn);
  r.field("trackSpacing", &TankController::trackSpacing);
  r.field("trackLength", &TankController::trackLength);
  r.field("rollersPerTrack", &TankController::rollersPerTrack);
  r.field("rollerRadius", &TankController::rollerRadius);
  r.field("suspensionLength", &TankController::suspensionLength);
  r.field("suspensionFrequency", &TankController::suspensionFrequency);
  r.field("suspensionDamping", &TankController::suspensionDamping);
  r.field("topSpeed", &TankController::topSpeed);
  r.field("turnRate", &TankController::turnRate);
  r.field("acceleration", &TankController::acceleration);
  r.field("deceleration", &TankController::deceleration);
  r.field("turnAcceleration", &TankController::turnAcceleration);
  r.field("trackGrip", &TankController::trackGrip);
  r.op("EngineStart", &TankController::EngineStart);
  r.op("EngineStop", &TankController::EngineStop);
  r.op("ToggleEngine", &TankController::ToggleEngine);
}

namespace {

// How much of the gap to the wanted speed the tracks close in one step.
constexpr float kResponse = 0.8f;

// Bullet wants the point as an offset from the centre of mass, in world axes; passing the centre
// itself gives a push without any turning.
void ApplyForce(btRigidBody& b, const Vec3& force, const Vec3& point) {
  // Not through PhysicsBody, which would keep a parked machine awake forever.
  b.applyForce(ToBt(force), ToBt(point) - b.getCenterOfMassPosition());
}

}  // namespace

// A missing body is only logged here; OnPhysicsStep then returns at once on each step.
void TankController::OnCreate() {
  body_ = FindComponent<PhysicsBody>();
  if (!body_) Log::Error("TankController on " + sceneObject()->path() + " needs a PhysicsBody on the same object");
}

// Rebuilds the rollers only when a layout field differs from the one last used, so the fields can
// be changed while running. The stored count starts at -1, which no real count equals, so the
// first call builds. The left track's rollers fill the first half of the list, the right track's
// the second.
void TankController::LayOutRollers() {
  const int count = std::max(rollersPerTrack, 1);
  if (count == laidCount_ && trackSpacing == laidSpacing_ && trackLength == laidLength_ && rollerRadius == laidRadius_)
    return;
  laidCount_ = count;
  laidSpacing_ = trackSpacing;
  laidLength_ = trackLength;
  laidRadius_ = rollerRadius;
  rollers_.assign(static_cast<size_t>(2 * count), Roller{});
  for (int side = 0; side < 2; ++side) {
    for (int i = 0; i < count; ++i) {
      // Four rollers over a length of 3.6 land at -1.8, -0.6, 0.6 and 1.8. A single roller sits in
      // the middle, which also avoids dividing by zero.
      const float along = count == 1 ? 0.0f : trackLength * (static_cast<float>(i) / static_cast<float>(count - 1) - 0.5f);
      rollers_[static_cast<size_t>(side * count + i)].local =
          Vec3((side == 0 ? -0.5f : 0.5f) * trackSpacing, rollerRadius, along);
    }
  }
}

void TankController::OnPhysicsStep() {
  if (!body_ || body_->kinematic || !body_->enabledAndActive()) return;
  btRigidBody* b = BulletBodyOf(*body_);
  if (!b) return;
  // The axes are read before the sleep test, because a new press is what wakes a parked machine.
  if (useInputAxes) {
    horizontal = Input::ReadAxis(horizontalAxis);
    vertical = Input::ReadAxis(verticalAxis);
  }
  const bool asked = engineOn && (std::fabs(horizontal) > 1e-3f || std::fabs(vertical) > 1e-3f);
  // A sleeping machine with no request gets no forces at all, so it can stay asleep.
  if (body_->IsSleeping() && !asked) return;
  if (asked) b->activate(true);
  // Drive divides by the number of rollers, so the list has to be filled before it runs.
  LayOutRollers();
  kits::SyncPhysics();
  Drive(Clocks::physicsStep());
}

// Expects a live Bullet body, at least one roller and a step length above zero; OnPhysicsStep
// checks the body and lays out the rollers first.
void TankController::Drive(float dt) {
  btRigidBody& b = *BulletBodyOf(*body_);
  SceneObject* self = sceneObject();
  const float mass = std::max(body_->mass, 1e-3f);
  const Vec3 up = self->up();
  const Vec3 gravity = Physics::gravity();

  // The rollers carry the hull.
  const float share = mass / static_cast<float>(rollers_.size());
  const kits::SpringSpec spec{rollerRadius, suspensionLength, suspensionFrequency, suspensionDamping};
  Vec3 normalSum(0.0f);
  float totalLoad = 0.0f;
  grounded_ = 0;
  for (Roller& roller : rollers_) {
    kits::SpringContact contact;
    kits::SolveSpring(self->LocalToWorldPoint(roller.local), up, spec, share, *body_, contact);
    roller.grounded = contact.grounded;
    roller.point = contact.point;
    roller.normal = contact.normal;
    roller.load = contact.load;
    roller.ground = contact.ground;
    if (!contact.grounded) continue;
    ++grounded_;
    totalLoad += contact.load;
    // Normals are weighted by load, so the rollers that carry the hull decide the ground plane.
    // The small floor lets a roller that touches without load still give a direction.
    normalSum += contact.normal * std::max(contact.load, 1e-3f);
    ApplyForce(b, up * contact.load, contact.point);
    kits::PushBack(contact.ground, up * contact.load, contact.point);
  }

  const Vec3 velocity = body_->velocity();
  const Vec3 spin = body_->angularVelocity();
  // With no ground there is nothing to push against, so only the readouts are updated, measured
  // along the hull's own axes.
  if (grounded_ == 0 || glm::length(normalSum) < 1e-6f) {
    forwardSpeed_ = glm::dot(velocity, self->forward());
    turnSpeed_ = glm::degrees(glm::dot(spin, up));
    return;
  }
  const Vec3 normal = glm::normalize(normalSum);
  // Takes out the part of the hull's forward direction that points into or out of the ground, so
  // that driving does not lift the hull or press it down.
  Vec3 ahead = self->forward() - normal * glm::dot(self->forward(), normal);
  if (glm::length(ahead) < 1e-4f) return;
  ahead = glm::normalize(ahead);
  const Vec3 side = glm::cross(normal, ahead);
  // With four of eight rollers down, the tracks have half their reach for speeding up, braking and
  // turning.
  const float traction = static_cast<float>(grounded_) / static_cast<float>(rollers_.size());

  forwardSpeed_ = glm::dot(velocity, ahead);
  const float sideSpeed = glm::dot(velocity, side);
  const float spinRate = glm::dot(spin, normal);  // radians per second, positive turning right
  turnSpeed_ = glm::degrees(spinRate);
  // Turning right adds to the left track and takes from the right. On the spot at 0.5 rad/s with a
  // spacing of 2.5 the tracks run at +0.625 and -0.625 m/s.
  leftTrack_ = (forwardSpeed_ + spinRate * 0.5f * trackSpacing) / std::max(topSpeed, 0.1f);
  rightTrack_ = (forwardSpeed_ - spinRate * 0.5f * trackSpacing) / std::max(topSpeed, 0.1f);

  // What the stick asks of each track, and so of the hull.
  const float stickV = engineOn ? std::clamp(vertical, -1.0f, 1.0f) : 0.0f;
  const float stickH = engineOn ? std::clamp(horizontal, -1.0f, 1.0f) : 0.0f;
  // Full forward with half right gives left 1.5, cut to 1, and right 0.5. The hull is then asked
  // for 0.75 of topSpeed and a quarter of turnRate.
  const float left = std::clamp(stickV + stickH, -1.0f, 1.0f);
  const float right = std::clamp(stickV - stickH, -1.0f, 1.0f);
  const float wantedSpeed = 0.5f * (left + right) * topSpeed;
  const float wantedSpin = 0.5f * (left - right) * glm::radians(turnRate);

  // Along the hull: speed up gently, slow down harder, stand against slopes.
  const bool gaining = std::fabs(wantedSpeed) > std::fabs(forwardSpeed_) && wantedSpeed * forwardSpeed_ >= 0.0f;
  const float reach = (gaining ? acceleration : deceleration) * traction;
  // With a step of 0.02 s a gap of 0.02 m/s asks for 0.8 m/s^2, while a gap of 1 m/s asks for 40
  // and is cut to the reach.
  const float alongAccel = std::clamp((wantedSpeed - forwardSpeed_) * kResponse / dt, -reach, reach);
  const float grip = std::max(trackGrip, 0.0f) * totalLoad;
  // Gravity's pull along the slope is cancelled outside the acceleration limit, so holding on a
  // hill does not use up that reach; only the grip bounds the sum.
  const float alongForce = std::clamp(mass * (alongAccel - glm::dot(gravity, ahead)), -grip, grip);
  // Sideways the tracks do not slide.
  const float sideForce =
      std::clamp(-mass * (sideSpeed * kResponse / dt * traction + glm::dot(gravity, side)), -grip, grip);
  // Applied at the centre of mass, the track force neither pitches nor rolls the hull.
  ApplyForce(b, ahead * alongForce + side * sideForce, FromBt(b.getCenterOfMassPosition()));

  // Turning: the tracks bring the spin to what the stick asks.
  const btVector3 n = ToBt(normal);
  // The inverse of this is the inertia about the ground normal. It is zero when the body cannot
  // turn about that axis, and then no torque is applied.
  const btScalar inverseInertia = n.dot(b.getInvInertiaTensorWorld() * n);
  if (inverseInertia > 1e-12) {
    const float inertia = static_cast<float>(1.0 / inverseInertia);
    const float turnReach = glm::radians(turnAcceleration) * traction;
    const float turnAccel = std::clamp((wantedSpin - spinRate) * kResponse / dt, -turnReach, turnReach);
    b.applyTorque(n * static_cast<btScalar>(inertia * turnAccel));
  }
}

}  // namespace bw
