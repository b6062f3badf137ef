/*
 * Moves an upright capsule by sweeps instead of forces and swings the limbs to match. Each physics
 * step eases velocity_ towards the wished direction, turns the character, lifts the capsule,
 * slides it sideways and sets it down again; grounded_ carries the outcome into the next step.
 * OnFrame only reads velocity_ and grounded_ to advance the walk cycle. OnCreate has to run first,
 * since it provides the body and the capsule's measures.
 */
#include "platform/drive/walking_character.h"

#include <algorithm>
#include <cmath>

#include "platform/core/field_codec.h"
#include "platform/core/time.h"
#include "platform/drive/kit_physics.h"
#include "platform/input/input.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_body.h"
#include "platform/render/camera.h"

namespace bw {

BW_REGISTER_COMPONENT(WalkingCharacter)

void WalkingCharacter::Describe(TypeBuilder<WalkingCharacter>& r) {
  r.field("move", &WalkingCharacter::move);
  r.field("useInputAxes", &WalkingCharacter::useInputAxes);
  r.field("horizontalAxis", &WalkingCharacter::horizontalAxis);
  r.field("verticalAxis", &WalkingCharacter::verticalAxis);
  r.field("viewCamera", &WalkingCharacter::viewCamera);
  r.field("walkSpeed", &WalkingCharacter::walkSpeed);
  r.field("acceleration", &WalkingCharacter::acceleration);
  r.field("turnSpeed", &WalkingCharacter::turnSpeed);
  r.field("gravityScale", &WalkingCharacter::gravityScale);
  r.field("stepHeight", &WalkingCharacter::stepHeight);
  r.field("maxSlope", &WalkingCharacter::maxSlope);
  r.field("radius", &WalkingCharacter::radius);
  r.field("height", &WalkingCharacter::height);
  r.field("body", &WalkingCharacter::body);
  r.field("leftLeg", &WalkingCharacter::leftLeg);
  r.field("rightLeg", &WalkingCharacter::rightLeg);
  r.field("leftArm", &WalkingCharacter::leftArm);
  r.field("rightArm", &WalkingCharacter::rightArm);
  r.field("strideLength", &WalkingCharacter::strideLength);
  r.field("legSwing", &WalkingCharacter::legSwing);
  r.field("armSwing", &WalkingCharacter::armSwing);
  r.field("bobHeight", &WalkingCharacter::bobHeight);
}

namespace {

constexpr float kSkin = 0.02f;  // kept between the capsule and what it touches
constexpr float kPi = 3.14159265f;

Vec3 Flat(const Vec3& v) { return Vec3(v.x, 0.0f, v.z); }

// Lands exactly on the target once it is within maxStep, so the value never swings past it. The
// tiny-length test keeps the division away from a zero vector.
Vec3 StepToward(const Vec3& from, const Vec3& to, float maxStep) {
  const Vec3 d = to - from;
  const float length = glm::length(d);
  return length <= maxStep || length < 1e-6f ? to : from + d / length * maxStep;
}

}  // namespace

// The rest pose is taken only when the object changes; taking it every frame would make an already
// swung pose the new rest.
void WalkingCharacter::Remember(Limb& limb, SceneObject* object) {
  if (limb.object == object) return;
  limb.object = object;
  if (!object) return;
  limb.position = object->localPosition();
  limb.rotation = object->localRotation();
}

void WalkingCharacter::OnCreate() {
  body_ = FindComponent<PhysicsBody>();
  if (!body_) body_ = sceneObject()->Attach<PhysicsBody>();
  // Code moves the worker; a dynamic body would fight it.
  body_->kinematic = true;
  TakeShape();
}

void WalkingCharacter::TakeShape() {
  if (const auto* capsule = FindComponent<CapsuleCollider>()) {
    capsuleRadius_ = std::fabs(capsule->radius);
    // The two round ends need at least twice the radius: height 0.5 with radius 0.3 becomes 0.6.
    capsuleHeight_ = std::max(std::fabs(capsule->height), 2.0f * capsuleRadius_);
    capsuleCentre_ = capsule->center;
  } else {
    capsuleRadius_ = std::fabs(radius);
    capsuleHeight_ = std::max(std::fabs(height), 2.0f * capsuleRadius_);
    capsuleCentre_ = Vec3(0.0f, capsuleHeight_ * 0.5f, 0.0f);
  }
}

// Returns a flat vector at most 1 long. Shorter stick deflections keep their length and so walk
// slower, while (1, 1) is cut from 1.41 to 1.
Vec3 WalkingCharacter::WishDirection() const {
  const SceneObject* view = viewCamera;
  if (!view)
    if (const Camera* camera = Camera::main()) view = camera->sceneObject();
  Vec3 ahead(0.0f, 0.0f, 1.0f), right(1.0f, 0.0f, 0.0f);
  if (view) {
    // Looking straight down, "ahead" is where the top of the screen points.
    Vec3 f = Flat(view->forward());
    if (glm::length(f) < 1e-3f) f = Flat(view->up());
    if (glm::length(f) > 1e-6f) {
      ahead = glm::normalize(f);
      // Ahead turned a quarter about the up axis: (0, 0, 1) gives (1, 0, 0).
      right = Vec3(ahead.z, 0.0f, -ahead.x);
    }
  }
  Vec3 wish = right * move.x + ahead * move.y;
  const float length = glm::length(wish);
  return length > 1.0f ? wish / length : wish;
}

// Rebuilds the rotation from yaw alone, so any tilt the object had is dropped. A wish shorter than
// 0.05 keeps the present heading.
void WalkingCharacter::Face(const Vec3& direction, float dt) {
  if (glm::length(direction) < 0.05f) return;
  SceneObject* self = sceneObject();
  const Vec3 f = Flat(self->forward());
  const float current = glm::length(f) > 1e-6f ? PortableAtan2(f.x, f.z) : 0.0f;
  const float wanted = PortableAtan2(direction.x, direction.z);
  // Picks the shorter way round: from 170 to -170 degrees the difference of -340 becomes 20.
  const float delta = std::remainder(wanted - current, 2.0f * kPi);
  const float step = glm::radians(std::max(turnSpeed, 0.0f)) * dt;
  const float yaw = current + std::clamp(delta, -step, step);
  self->setRotation(PortableAngleAxis(yaw, kUp()));
}

// Moves the capsule centre by `motion`, sliding along what it meets.
Vec3 WalkingCharacter::MoveAcross(Vec3 centre, Vec3 motion) {
  // Swept a skin smaller than the real capsule, which leaves a gap to what it stands against;
  // radius 0.3 and height 1.8 become 0.28 and 1.76.
  const float r = std::max(capsuleRadius_ - kSkin, 0.01f);
  const float h = std::max(capsuleHeight_ - 2.0f * kSkin, 2.0f * r);
  // Each hit spends one pass, so a corner can turn the motion twice; what is left after the third
  // hit is dropped.
  for (int pass = 0; pass < 3 && glm::length(motion) > 1e-5f; ++pass) {
    kits::SolidHit hit;
    if (!kits::SweepCapsule(centre, centre + motion, r, h, sceneObject(), hit)) return centre + motion;
    const float length = glm::length(motion);
    const Vec3 direction = motion / length;
    const float advance = std::max(hit.distance - kSkin, 0.0f);
    centre += direction * advance;
    // Slide on along the obstacle; walls are vertical to the walker.
    Vec3 wall = Flat(hit.normal);
    // A hit from straight above or below has no sideways direction to slide along, so the move
    // ends here.
    if (glm::length(wall) < 1e-4f) return centre;
    wall = glm::normalize(wall);
    motion = direction * (length - advance);
    // Takes out the part pointing into the wall: (0.1, 0, 0.1) against the normal (-1, 0, 0)
    // leaves (0, 0, 0.1).
    motion -= wall * glm::dot(motion, wall);
    const float into = glm::dot(velocity_, wall);
    // The speed into the wall goes too, so the walk cycle slows against it and the character has
    // to accelerate afresh afterwards.
    if (into < 0.0f) velocity_ -= wall * into;
  }
  return centre;
}

void WalkingCharacter::OnPhysicsStep() {
  if (!body_ || !enabledAndActive()) return;
  const float dt = Clocks::physicsStep();
  SceneObject* self = sceneObject();
  kits::SyncPhysics();
  if (useInputAxes) move = Vec2(Input::ReadAxis(horizontalAxis), Input::ReadAxis(verticalAxis));

  // Walk velocity: ease towards what the stick asks.
  const Vec3 wish = WishDirection();
  Vec3 walk = StepToward(Flat(velocity_), wish * walkSpeed, std::max(acceleration, 0.0f) * dt);
  float fall = grounded_ ? 0.0f : velocity_.y + Physics::gravity().y * gravityScale * dt;
  velocity_ = Vec3(walk.x, fall, walk.z);
  Face(wish, dt);

  const Vec3 up = kUp();
  const Vec3 feet = self->position();
  Vec3 centre = feet + self->rotation() * capsuleCentre_;
  // Measured after Face has turned the object, so subtracting it at the end puts the feet back
  // under the centre.
  const Vec3 offset = centre - feet;
  const float r = std::max(capsuleRadius_ - kSkin, 0.01f);
  const float h = std::max(capsuleHeight_ - 2.0f * kSkin, 2.0f * r);
  kits::SolidHit hit;

  // Up by a step first, so that kerbs are walked onto rather than into.
  float lift = 0.0f;
  if (grounded_ && stepHeight > 0.0f) {
    lift = stepHeight;
    // A low ceiling shortens the lift: 0.10 of headroom allows 0.08.
    if (kits::SweepCapsule(centre, centre + up * stepHeight, r, h, self, hit)) lift = std::max(hit.distance - kSkin, 0.0f);
    centre += up * lift;
  }
  centre = MoveAcross(centre, Flat(velocity_) * dt);

  // Then down onto the ground: back down the step, plus the fall.
  const float falling = std::max(-velocity_.y * dt, 0.0f);
  // On the ground it probes a further stepHeight below the feet, which keeps contact when walking
  // down kerbs and slopes: 0.35 + 0.35 + 0 + 0.02 = 0.72 with the defaults. In the air only the
  // fall and the skin count.
  const float drop = lift + (grounded_ ? stepHeight : 0.0f) + falling + kSkin;
  // The y of a unit normal is the cosine of the slope, so 45 degrees asks for at least 0.707.
  const float minUp = PortableCos(glm::radians(std::clamp(maxSlope, 0.0f, 89.0f)));
  const float footReach = glm::dot(offset, up);
  bool onGround = false;
  if (kits::SweepCapsule(centre, centre - up * drop, r, h, self, hit)) {
    centre -= up * std::max(hit.distance - kSkin, 0.0f);
    onGround = hit.normal.y >= minUp;
    // Resting on the edge of a kerb: the rounded foot touches its corner
    // aslant, but there is ground within a step below, so it may step on.
    if (!onGround && kits::RaycastSolid(centre, -up, footReach + stepHeight, self, hit))
      onGround = hit.normal.y >= minUp;
  } else {
    // Nothing within reach: undo the lift and fall by this step's distance, leaving out the
    // stepHeight that was only a probe.
    centre -= up * (lift + falling);
  }
  // A sweep that starts inside the ground finds nothing: stand back on top.
  if (kits::RaycastSolid(centre, -up, footReach + kSkin, self, hit) && hit.normal.y >= minUp) {
    // A hit nearer than footReach means the feet are below the surface: reach 0.9 and hit 0.85
    // raise the centre by 0.05. Ground up to a skin below the feet moves nothing but still counts
    // as standing.
    centre += up * std::max(footReach - hit.distance, 0.0f);
    onGround = true;
  }
  grounded_ = onGround;
  // Without this, the next fall would start with the speed of the last one.
  if (grounded_) velocity_.y = 0.0f;
  self->setPosition(centre - offset);
}

void WalkingCharacter::Swing(const Limb& limb, float degrees) const {
  if (!limb.object) return;
  limb.object->setLocalRotation(limb.rotation * PortableAngleAxis(glm::radians(degrees), Vec3(1, 0, 0)));
}

void WalkingCharacter::OnFrame() {
  const float dt = Clocks::frameTime();
  const float speed = glm::length(Flat(velocity_));
  const float wanted = grounded_ && walkSpeed > 0.0f ? std::clamp(speed / walkSpeed, 0.0f, 1.0f) : 0.0f;
  // Eases the swing in and out; at 60 frames a second it closes about 13 percent of the gap per
  // frame. The cap of 1 keeps a long frame from overshooting.
  stride_ += (wanted - stride_) * std::min(1.0f, 8.0f * dt);
  // Tied to distance, not time: each strideLength walked adds one full turn, whatever the speed.
  if (strideLength > 0.0f) phase_ = std::fmod(phase_ + speed * dt / strideLength * 2.0f * kPi, 2.0f * kPi);
  // A limb's pose when it is first swung is its rest pose.
  Remember(bodyRest_, body);
  Remember(leftLegRest_, leftLeg);
  Remember(rightLegRest_, rightLeg);
  Remember(leftArmRest_, leftArm);
  Remember(rightArmRest_, rightArm);
  const float swing = PortableSin(phase_) * stride_;
  // The legs swing against each other, and each arm against the leg on its own side.
  Swing(leftLegRest_, swing * legSwing);
  Swing(rightLegRest_, -swing * legSwing);
  Swing(leftArmRest_, -swing * armSwing);
  Swing(rightArmRest_, swing * armSwing);
  // The absolute value lifts the body twice per cycle, highest when the legs are furthest apart.
  if (bodyRest_.object)
    bodyRest_.object->setLocalPosition(bodyRest_.position +
                                       Vec3(0.0f, std::fabs(PortableSin(phase_)) * bobHeight * stride_, 0.0f));
}

}  // namespace bw
