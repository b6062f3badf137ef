#include "vehicles/tank_floater.h"

#include "platform/core/field_codec.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_body.h"

namespace bw {

BW_REGISTER_COMPONENT(TankFloater)

namespace {
constexpr float kRockStep = 0.001f;  // offset change per frame
// The steady push is given once a frame and was tuned at 60 frames a second;
// scaled by the frame's length it lifts as much per second at any frame rate
// (at 20 frames a second an unscaled push let the pontoon sink under the crane).
constexpr float kPushTunedAtFrameRate = 60.0f;
}

void TankFloater::Describe(TypeBuilder<TankFloater>& r) {
  r.field("waterLevel", &TankFloater::waterLevel);
  r.field("floatHeight", &TankFloater::floatHeight);
  r.field("buoyancyCentreOffset", &TankFloater::buoyancyCentreOffset);
  r.field("bounceDamp", &TankFloater::bounceDamp);
  r.field("minBuoyancyCentreOffset", &TankFloater::minBuoyancyCentreOffset);
  r.field("maxBuoyancyCentreOffset", &TankFloater::maxBuoyancyCentreOffset);
  r.field("direction", &TankFloater::direction);
  r.field("floatingSpeed", &TankFloater::floatingSpeed);
  r.field("_body", &TankFloater::_body);
  r.field("Water", &TankFloater::Water);
}

void TankFloater::OnActivate() { _body = FindComponent<PhysicsBody>(); }

void TankFloater::OnFrame() {
  float& z = buoyancyCentreOffset.z;
  float step = direction * kRockStep;
  if (z >= maxBuoyancyCentreOffset) {
    direction = -1.0f;
    step = -kRockStep;
  } else if (z <= minBuoyancyCentreOffset) {
    direction = 1.0f;
    step = kRockStep;
  }
  z += step;
  if (_body && Water)
    _body->AddForce(Water->up() * (floatingSpeed * Clocks::frameTime() * kPushTunedAtFrameRate), ForceKind::Force);
}

void TankFloater::OnPhysicsStep() {
  // Without a depth of full strength there is no meaningful uplift, and a
  // division by zero would hand the body an infinite force.
  if (!_body || floatHeight <= 0.0f) return;
  const SceneObject* self = sceneObject();
  const Vec3 actionPoint = self->position() + self->rotation() * buoyancyCentreOffset;
  const float forceFactor = 1.0f - (actionPoint.y - waterLevel) / floatHeight;
  if (forceFactor <= 0.0f) return;
  const Vec3 uplift = -Physics::gravity() * (forceFactor - _body->velocity().y * bounceDamp);
  _body->AddForceAt(uplift, actionPoint, ForceKind::Force);
}

}  // namespace bw
