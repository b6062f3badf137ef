/*
 * Simulates a wheeled vehicle by spring and tyre forces on one Bullet body. A step takes the
 * driver's inputs, applies the hold flags to a copy, turns the steered wheels and then runs two
 * passes over the wheels: the first finds each wheel's load, the second spends that load on grip,
 * braking and drive. The contact list runs parallel to `wheels` and carries results from pass to
 * pass and on to the wheel poses. A vehicle asleep without throttle skips the forces but still
 * updates its wheels and engine speed.
 */
#include "platform/drive/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/field_codec.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/drive/kit_physics.h"
#include "platform/drive/vehicle_standard_input.h"
#include "platform/drive/wheel.h"
#include "platform/physics/bullet_access.h"
#include "platform/physics/physics_body.h"

namespace bw {

BW_REGISTER_COMPONENT(VehicleController)

void VehicleController::Describe(TypeBuilder<VehicleController>& r) {
  r.field("steer", &VehicleController::steer);
  r.field("throttle", &VehicleController::throttle);
  r.field("brake", &VehicleController::brake);
  r.field("handbrake", &VehicleController::handbrake);
  r.field("holdStill", &VehicleController::holdStill);
  r.field("holdForward", &VehicleController::holdForward);
  r.field("wheels", &VehicleController::wheels);
  r.field("maxAcceleration", &VehicleController::maxAcceleration);
  r.field("topSpeed", &VehicleController::topSpeed);
  r.field("reverseTopSpeed", &VehicleController::reverseTopSpeed);
  r.field("engineBrakeDeceleration", &VehicleController::engineBrakeDeceleration);
  r.field("rollingResistance", &VehicleController::rollingResistance);
  r.field("maxClimbAngle", &VehicleController::maxClimbAngle);
  r.field("brakeDeceleration", &VehicleController::brakeDeceleration);
  r.field("maxSteerAngle", &VehicleController::maxSteerAngle);
  r.field("steerAngleAtTopSpeed", &VehicleController::steerAngleAtTopSpeed);
  r.field("steerSpeed", &VehicleController::steerSpeed);
  r.field("gripResponse", &VehicleController::gripResponse);
  r.field("rollResistance", &VehicleController::rollResistance);
}

namespace {

void ApplyForce(btRigidBody& b, const Vec3& force, const Vec3& point) {
  // Straight on the Bullet body: going through PhysicsBody would wake a parked
  // machine every step and it would never settle to sleep.
  b.applyForce(ToBt(force), ToBt(point) - b.getCenterOfMassPosition());
}

// Lands exactly on the target once it is within reach, so the value does not swing around it.
// `maxDelta` must not be negative.
float StepToward(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

// Zero counts as forward, so a released throttle still gives a usable direction.
float Sign(float v) { return v < 0.0f ? -1.0f : 1.0f; }

}  // namespace

// Works on a copy, so the driver's own values return as soon as a hold is lifted. Under
// holdForward a throttle of 0.5 becomes 0 with full brake, while -0.3 passes through and can back
// the vehicle away. holdStill comes last and overrides both.
VehicleController::Inputs VehicleController::applied() const {
  Inputs in{steer, throttle, brake, handbrake};
  if (holdForward) {
    in.throttle = std::min(in.throttle, 0.0f);
    if (in.throttle == 0.0f) in.brake = 1.0f;
  }
  if (holdStill) {
    in.throttle = 0.0f;
    in.brake = 1.0f;
    in.handbrake = 1.0f;
  }
  return in;
}

void VehicleController::SetDriver(VehicleStandardInput* input) { driver_.reset(input); }

// An index out of range or an empty slot reads as straight ahead.
float VehicleController::WheelSteerAngle(int index) const {
  if (index < 0 || index >= static_cast<int>(wheels.size()) || !wheels[static_cast<size_t>(index)]) return 0.0f;
  return wheels[static_cast<size_t>(index)]->steerAngle;
}

void VehicleController::OnCreate() {
  body_ = FindComponent<PhysicsBody>();
  if (!body_) Log::Error("VehicleController on " + sceneObject()->path() + " needs a PhysicsBody on the same object");
}

// A physics step may have come first and collected the wheels already.
void VehicleController::OnFirstFrame() {
  if (!collected_) CollectWheels();
}

// The list must be emptied first, because CollectWheels searches the children only when it finds
// no wheels listed.
void VehicleController::RefreshWheels() {
  wheels.clear();
  CollectWheels();
}

// Null entries are removed before the contacts are sized, so the loops can use each wheel
// unchecked and share one index with its contact. Resizing resets the contacts.
void VehicleController::CollectWheels() {
  collected_ = true;
  if (wheels.empty()) wheels = sceneObject()->FindAllInChildren<Wheel>(true);
  wheels.erase(std::remove(wheels.begin(), wheels.end(), nullptr), wheels.end());
  contacts_.assign(wheels.size(), Contact{});
}

// The floor of 0.1 keeps callers from dividing by zero when a top speed is set to 0.
float VehicleController::TopSpeedFor(float direction) const {
  return std::max(direction < 0.0f ? reverseTopSpeed : topSpeed, 0.1f);
}

// The steering reach shrinks with speed: with 30 degrees at rest and 10 at top speed, half speed
// allows 20. Wheels that do not steer are brought back to straight at the same rate.
void VehicleController::TurnWheels(float dt) {
  const float pace = std::clamp(std::fabs(forwardSpeed_) / std::max(topSpeed, 0.1f), 0.0f, 1.0f);
  const float reach = maxSteerAngle + (steerAngleAtTopSpeed - maxSteerAngle) * pace;
  const float wanted = std::clamp(in_.steer, -1.0f, 1.0f) * reach;
  for (Wheel* w : wheels) {
    const float target = w->steered ? wanted * w->steerFactor : 0.0f;
    w->steerAngle = StepToward(w->steerAngle, target, std::max(steerSpeed, 0.0f) * dt);
  }
}

void VehicleController::OnPhysicsStep() {
  // Read here rather than in the frame update, so that a widget's press
  // before this frame's steps already acts in them.
  if (VehicleStandardInput* driver = driver_.get()) driver->Apply();
  in_ = applied();
  if (!body_ || body_->kinematic || !body_->enabledAndActive()) return;
  btRigidBody* b = BulletBodyOf(*body_);
  if (!b) return;
  // `wheels` is a field and may have changed size since the last step; the contacts must match it
  // before anything indexes them.
  if (!collected_ || contacts_.size() != wheels.size()) CollectWheels();
  kits::SyncPhysics();
  const float dt = Clocks::physicsStep();
  forwardSpeed_ = glm::dot(body_->velocity(), sceneObject()->forward());
  TurnWheels(dt);

  // Leaves a sleeping body without forces so that it stays asleep; throttle in either direction
  // ends this.
  const bool parked = body_->IsSleeping() && std::fabs(in_.throttle) < 1e-3f;
  if (!parked) {
    if (std::fabs(in_.throttle) >= 1e-3f) b->activate(true);
    DriveWheels(dt);
  }

  // Comes after DriveWheels, which writes the rolling rate, so that a pulled handbrake shows the
  // wheels locked even while the vehicle slides.
  const bool locked = in_.handbrake >= 0.5f;
  for (size_t i = 0; i < wheels.size(); ++i) {
    Wheel* w = wheels[i];
    Contact& c = contacts_[i];
    if (locked) c.spinRate = 0.0f;
    else if (!c.grounded) c.spinRate *= 0.98f;  // a wheel in the air runs down slowly
    w->spinAngle = WrapDegrees(w->spinAngle + glm::degrees(c.spinRate * dt));
    if (w->enabledAndActive()) w->ShowPose();
  }

  const float pace = std::fabs(forwardSpeed_) / TopSpeedFor(forwardSpeed_);
  // Full throttle at a standstill raises the engine to 0.35, so it is seen to respond before the
  // vehicle gains speed.
  const float revving = std::fabs(std::clamp(in_.throttle, -1.0f, 1.0f)) * 0.35f;
  const float target = std::clamp(std::max(pace, revving), 0.0f, 1.0f);
  // Closes a part of the gap per step, 8 percent at 0.02 s; the cap of 1 prevents overshoot on a
  // long step.
  engineSpeed_ += (target - engineSpeed_) * std::min(1.0f, 4.0f * dt);
}

// Needs a valid Bullet body, which OnPhysicsStep has checked, and contacts matched to the wheels.
void VehicleController::DriveWheels(float dt) {
  btRigidBody& b = *BulletBodyOf(*body_);
  SceneObject* self = sceneObject();
  const float mass = std::max(body_->mass, 1e-3f);
  const Vec3 gravity = Physics::gravity();
  const Vec3 up = self->up();

  // Springs first: every wheel's load decides its share of the tyre work.
  int active = 0;
  for (Wheel* w : wheels)
    if (w->enabledAndActive()) ++active;
  // The mass is split over the active wheels, on the ground or not: 1200 kg on four is 300 kg
  // each.
  const float share = active > 0 ? mass / static_cast<float>(active) : 0.0f;
  float totalLoad = 0.0f;
  int poweredOnGround = 0;
  grounded_ = 0;
  for (size_t i = 0; i < wheels.size(); ++i) {
    Wheel* w = wheels[i];
    Contact& c = contacts_[i];
    // Cleared before the skip, so a wheel switched off since the last step takes no part in the
    // second pass.
    c.grounded = false;
    if (!w->enabledAndActive()) continue;
    kits::SpringContact spring;
    const kits::SpringSpec spec{w->radius, w->suspensionLength, w->suspensionFrequency, w->suspensionDamping};
    SceneObject* wo = w->sceneObject();
    kits::SolveSpring(wo->position(), wo->up(), spec, share, *body_, spring);
    c.grounded = spring.grounded;
    c.point = spring.point;
    c.normal = spring.normal;
    c.load = spring.load;
    c.ground = spring.ground;
    w->grounded = spring.grounded;
    w->load = spring.load;
    w->offset = spring.offset;
    w->contactPoint = spring.point;
    if (!c.grounded) continue;
    ++grounded_;
    totalLoad += c.load;
    if (w->powered) ++poweredOnGround;
  }
  // The second pass divides by the total load, so it must not run without any.
  if (grounded_ == 0 || totalLoad <= 0.0f) return;

  // What the driver asks of the tyres.
  const float drive = std::clamp(in_.throttle, -1.0f, 1.0f);
  const float held = std::clamp(std::max(in_.brake, in_.handbrake), 0.0f, 1.0f);
  // Throttle against the rolling direction works as a brake above 0.5 m/s. Below that the engine
  // takes over, so the vehicle passes smoothly from braking into the other direction.
  const bool against = drive * forwardSpeed_ < 0.0f && std::fabs(forwardSpeed_) > 0.5f;
  // Past the top speed (running downhill) the brakes come on to hold it.
  const float overspeed = std::fabs(forwardSpeed_) / TopSpeedFor(forwardSpeed_) - 1.0f;
  // Ten percent over the top speed brings 0.4 of the brakes, and 25 percent brings all of them.
  const float governor = std::clamp(overspeed * 4.0f, 0.0f, 1.0f);
  const float braking = std::max({held, against ? std::fabs(drive) : 0.0f, governor});
  const float pace = std::max(0.0f, forwardSpeed_ * Sign(drive)) / TopSpeedFor(drive);
  // The push fades with the square of the pace: three quarters remain at half speed and none at
  // the top.
  const float push = std::max(0.0f, 1.0f - pace * pace) * maxAcceleration;
  // Uphill the engine adds what the slope takes, up to maxClimbAngle.
  const float climbReach = PortableSin(glm::radians(std::clamp(maxClimbAngle, 0.0f, 89.0f))) * glm::length(gravity);
  // Counts only a slope that works against the wanted direction, so reversing uphill is helped too
  // and going downhill adds nothing.
  const float uphill = pace <= 1.0f ? std::clamp(-glm::dot(gravity, self->forward()) * Sign(drive), 0.0f, climbReach) : 0.0f;
  // Braking takes away engine force in proportion, so at full brake the engine does not fight the
  // brakes.
  const float driveForce = against ? 0.0f : drive * mass * (push + uphill) * (1.0f - held);
  const bool coasting = std::fabs(drive) < 0.01f;
  const float resist = std::max(rollingResistance, 0.0f) + (coasting ? std::max(engineBrakeDeceleration, 0.0f) : 0.0f);
  const float response = std::clamp(gripResponse, 0.0f, 1.0f);
  const Vec3 com = FromBt(b.getCenterOfMassPosition());

  for (size_t i = 0; i < wheels.size(); ++i) {
    Wheel* w = wheels[i];
    Contact& c = contacts_[i];
    if (!c.grounded) continue;
    // These shares add up to 1 over the grounded wheels, so the slope and braking terms below add
    // up to those of the whole vehicle.
    const float weight = c.load / totalLoad;
    SceneObject* wo = w->sceneObject();
    const Vec3 heading = PortableAngleAxis(glm::radians(w->steerAngle), wo->up()) * wo->forward();
    Vec3 along = heading - c.normal * glm::dot(heading, c.normal);
    const float alongLength = glm::length(along);
    if (alongLength < 1e-4f) continue;
    along /= alongLength;
    const Vec3 side = glm::cross(c.normal, along);  // points right

    // Slip is measured against the ground's own motion, so a vehicle standing on a moving body is
    // not dragged to a stop in the world.
    Vec3 slip = body_->VelocityAt(c.point);
    if (c.ground) slip -= c.ground->VelocityAt(c.point);
    const float vAlong = glm::dot(slip, along);
    const float vSide = glm::dot(slip, side);

    // Sideways the tyre takes out the slide and stands against a cross slope.
    float lateral = -weight * (response * kits::EffectiveMass(b, c.point, side) * vSide / dt +
                               mass * glm::dot(gravity, side));
    // Along it, resistances and brakes stop the wheel (on a slope too) as far
    // as they reach; the engine pushes on the powered wheels.
    const float stopReach =
        weight * mass * (resist + braking * std::clamp(w->brakeShare, 0.0f, 1.0f) * std::max(brakeDeceleration, 0.0f));
    // The force that would stop this wheel's share of the motion. On level ground with weight
    // 0.25, response 0.5, effective mass 800, 1 m/s and a step of 0.02 s, it is -5000 N.
    const float stopping = -weight * (response * kits::EffectiveMass(b, c.point, along) * vAlong / dt +
                                      mass * glm::dot(gravity, along));
    // The brakes may reach less than that: with weight 0.25, a mass of 1200 and 8.2 m/s^2 in all,
    // the stopping force is held to 2460 N.
    float longitudinal = std::clamp(stopping, -stopReach, stopReach);
    // Only powered wheels on the ground share the engine force, so when one lifts off the others
    // take over its part.
    if (w->powered && poweredOnGround > 0) longitudinal += driveForce / static_cast<float>(poweredOnGround);

    // Together they cannot pass what the tyre's friction holds.
    const float limit = std::max(w->grip, 0.0f) * c.load;
    // Scaling both parts together keeps the direction of the force: 3000 along and 4000 across
    // make 5000, and a limit of 2500 leaves 1500 and 2000. Hard braking therefore costs cornering
    // grip.
    const float total = std::sqrt(longitudinal * longitudinal + lateral * lateral);
    if (total > limit && total > 0.0f) {
      longitudinal *= limit / total;
      lateral *= limit / total;
    }

    const Vec3 lift = up * c.load;
    const Vec3 tyre = along * longitudinal + side * lateral;
    // Raises the point where the tyre force acts towards the height of the centre of mass. At 0 it
    // acts at the ground and tips the body in full; at 1 its sideways part no longer rolls it.
    const Vec3 tyrePoint = c.point + up * (glm::dot(com - c.point, up) * std::clamp(rollResistance, 0.0f, 1.0f));
    ApplyForce(b, lift, c.point);
    ApplyForce(b, tyre, tyrePoint);
    // The ground receives the sum of both forces at the real contact point, not at the raised one.
    kits::PushBack(c.ground, lift + tyre, c.point);

    // Rolling without slip, 5 m/s on a radius of 0.5 turns the wheel at 10 radians per second.
    c.spinRate = w->radius > 0.0f ? vAlong / w->radius : 0.0f;
  }
}

}  // namespace bw
