/*
 * Works out the pose of the rig's object once per late frame. OnLateFrame decides whether this
 * frame must jump, then hands over to the placing method of the current mode. The follow and orbit
 * modes pass the place they want through KeepClear before using it. Follow carries an eased yaw
 * and height from frame to frame, while orbit keeps its state in the public angle and distance
 * fields, so code that writes those moves the camera directly.
 */
#include "platform/camera/camera_rig.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/screen_drag.h"
#include "platform/core/field_codec.h"
#include "platform/core/time.h"
#include "platform/drive/kit_physics.h"
#include "platform/physics/physics_body.h"
#include "platform/render/screen.h"

namespace bw {

BW_REGISTER_COMPONENT(CameraRig)

void CameraRig::Describe(TypeBuilder<CameraRig>& r) {
  r.field("mode", &CameraRig::mode);
  r.field("target", &CameraRig::target);
  r.field("fixedPositionTarget", &CameraRig::fixedPositionTarget);
  r.field("viewHeightRatio", &CameraRig::viewHeightRatio);
  r.field("smoothFollowDistance", &CameraRig::smoothFollowDistance);
  r.field("height", &CameraRig::height);
  r.field("heightDamping", &CameraRig::heightDamping);
  r.field("rotationDamping", &CameraRig::rotationDamping);
  r.field("orbitX", &CameraRig::orbitX);
  r.field("orbitY", &CameraRig::orbitY);
  r.field("orbitDistance", &CameraRig::orbitDistance);
  r.field("minDistance", &CameraRig::minDistance);
  r.field("maxDistance", &CameraRig::maxDistance);
  r.field("minVerticalAngle", &CameraRig::minVerticalAngle);
  r.field("maxVerticalAngle", &CameraRig::maxVerticalAngle);
  r.field("xSpeed", &CameraRig::xSpeed);
  r.field("ySpeed", &CameraRig::ySpeed);
  r.field("zoomSpeed", &CameraRig::zoomSpeed);
  r.field("pinchSpeed", &CameraRig::pinchSpeed);
  r.field("orbitFollowsHeading", &CameraRig::orbitFollowsHeading);
  r.field("avoidObstacles", &CameraRig::avoidObstacles);
  r.field("obstacleMargin", &CameraRig::obstacleMargin);
  r.field("groundClearance", &CameraRig::groundClearance);
  r.op("Snap", &CameraRig::Snap);
}

namespace {

// Heading of a direction in degrees (0 along +z, 90 along +x); false when it
// points straight up or down.
bool Heading(const Vec3& direction, float& degrees) {
  // Compares the squared horizontal length, so the limit is a length of 0.0001. On false, degrees
  // is left untouched.
  if (direction.x * direction.x + direction.z * direction.z < 1e-8f) return false;
  degrees = glm::degrees(PortableAtan2(direction.x, direction.z));
  return true;
}

// Turns the short way round: from 350 to 10 the remainder is 20, not -340, so t = 0.5 gives 360.
// The result is not wrapped, which the sine and cosine taken from it do not mind.
float EaseAngle(float from, float to, float t) {
  const float delta = std::remainder(to - from, 360.0f);
  return from + delta * t;
}

// std::clamp is undefined when hi is below lo; here lo wins then, so limits 6 and 2 give 6.
float Clamp(float v, float lo, float hi) { return std::clamp(v, lo, std::max(lo, hi)); }

}  // namespace

// The target may be a mere point on a machine, so the object with the physics body above it is
// looked up, inactive parents included. Without a body the target itself stands in.
const SceneObject* CameraRig::TargetMachine() const {
  if (!target) return nullptr;
  const PhysicsBody* body = target->FindInParents<PhysicsBody>(true);
  return body ? body->sceneObject() : target;
}

Vec3 CameraRig::KeepClear(const Vec3& aim, const Vec3& wanted) const {
  if (!avoidObstacles) return wanted;
  Vec3 place = wanted;
  const SceneObject* machine = TargetMachine();
  const Vec3 toCamera = wanted - aim;
  const float reach = glm::length(toCamera);
  kits::SolidHit hit;
  // The length test also keeps the division by reach below away from zero. With a hit at 4 and a
  // margin of 0.3 the camera stands 3.7 from the aim, and a hit nearer than the margin puts it at
  // the aim, not behind it.
  if (reach > 1e-3f && kits::RaycastSolid(aim, toCamera, reach, machine, hit))
    place = aim + toCamera / reach * std::max(hit.distance - obstacleMargin, 0.0f);
  const float clearance = std::max(groundClearance, 0.0f);
  // Probes from clearance above the place to clearance below it, after the pull-in has settled
  // where that is. With clearance 0.5 and the place at height 1.0 the ray runs from 1.5 to 0.5;
  // ground at 0.8 lifts the camera to 1.3.
  if (clearance > 0.0f && kits::RaycastSolid(place + kUp() * clearance, -kUp(), 2.0f * clearance, machine, hit))
    place.y = std::max(place.y, hit.point.y + clearance);
  return place;
}

void CameraRig::OnLateFrame() {
  // Must be read before the three lines below overwrite what it compares. Just the follow mode
  // needs it, as the others ease nothing.
  const bool jump = snap_ || mode != lastMode_ || target != lastTarget_;
  snap_ = false;
  lastMode_ = mode;
  lastTarget_ = target;
  switch (mode) {
    case CameraRigMode::Fixed: PlaceFixed(); break;
    case CameraRigMode::SmoothFollow: PlaceFollow(Clocks::frameTime(), jump); break;
    case CameraRigMode::Orbit: PlaceOrbit(); break;
  }
}

void CameraRig::PlaceFixed() {
  if (!fixedPositionTarget) return;
  SceneObject* self = sceneObject();
  self->setPosition(fixedPositionTarget->position());
  if (target && target != fixedPositionTarget) self->LookAt(target->position());
  else self->setRotation(fixedPositionTarget->rotation());
}

void CameraRig::PlaceFollow(float dt, bool jump) {
  if (!target) return;
  const Vec3 at = target->position();
  float yaw = followYaw_;
  const bool heading = Heading(target->forward(), yaw);
  // A target at height 2 with distance 6, ratio 0.5 and height 1 puts the camera at 2 + 3 + 1 = 6.
  const float wantedHeight = at.y + smoothFollowDistance * viewHeightRatio + height;
  if (jump) {
    followYaw_ = heading ? yaw : followYaw_;
    followHeight_ = wantedHeight;
  } else {
    // A damping of 3 over a 0.02 s frame closes 0.06 of the remaining angle. The clamp to 1 stops
    // a long frame from swinging past the target. With no heading the old yaw stays.
    if (heading) followYaw_ = EaseAngle(followYaw_, yaw, std::clamp(rotationDamping * dt, 0.0f, 1.0f));
    followHeight_ += (wantedHeight - followHeight_) * std::clamp(heightDamping * dt, 0.0f, 1.0f);
  }
  const float radians = glm::radians(followYaw_);
  const Vec3 behind(-PortableSin(radians), 0.0f, -PortableCos(radians));
  Vec3 place = at + behind * smoothFollowDistance;
  place.y = followHeight_;
  const Vec3 aim = at + kUp() * height;
  // followHeight_ keeps the height from before this call, so a lift over an obstacle does not leak
  // into the easing.
  place = KeepClear(aim, place);
  SceneObject* self = sceneObject();
  self->setPosition(place);
  if (glm::length(aim - place) > 1e-4f) self->LookAt(aim);
}

void CameraRig::PlaceOrbit() {
  if (!target) return;
  if (const ScreenDrag* drag = ScreenDrag::Get()) {
    // Drags are measured against the screen height, so they feel alike at any resolution: 540 of
    // 1080 pixels at xSpeed 180 turn 90 degrees. The floor of 1 avoids dividing by zero.
    const float screen = static_cast<float>(std::max(Screen::height(), 1));
    orbitX += drag->drag().x / screen * xSpeed;
    orbitY -= drag->drag().y / screen * ySpeed;
    orbitDistance -= drag->wheel() * zoomSpeed + drag->pinch() / screen * pinchSpeed;
  }
  // The limited values go back into the fields, so dragging past a limit stores up nothing to
  // undo, and values written by code are held to the limits too.
  orbitY = Clamp(orbitY, minVerticalAngle, maxVerticalAngle);
  orbitDistance = Clamp(orbitDistance, minDistance, maxDistance);
  float yaw = orbitX;
  float heading = 0.0f;
  if (orbitFollowsHeading && Heading(target->forward(), heading)) yaw += heading;
  const Quat turn = EulerToQuat(Vec3(orbitY, yaw, 0.0f));
  const Vec3 at = target->position();
  // Steps back from the target along the view direction, so the unobstructed camera looks straight
  // at it.
  const Vec3 place = KeepClear(at, at - turn * kForward() * orbitDistance);
  SceneObject* self = sceneObject();
  self->setPosition(place);
  self->setRotation(turn);
}

}  // namespace bw
