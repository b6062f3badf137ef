/*
 * Copies a wheel's steer angle onto its own object's local yaw every frame, using a controller
 * that is either set by content or looked up on the first frame.
 */
#include "vehicles/road_roller_steer.h"

#include "platform/core/field_codec.h"
#include "platform/drive/vehicle_controller.h"

namespace bw {

BW_REGISTER_COMPONENT(RoadRollerSteer)

namespace {
// Counted from zero, so OnFrame needs at least three wheels and otherwise leaves the part
// unturned.
constexpr int kSteeredWheel = 2;
}

void RoadRollerSteer::Describe(TypeBuilder<RoadRollerSteer>& r) {
  r.field("controller", &RoadRollerSteer::controller);
}

void RoadRollerSteer::OnFirstFrame() {
  if (!controller) controller = FindInParents<VehicleController>(true);
}

void RoadRollerSteer::OnFrame() {
  if (!controller || controller->wheelCount() <= kSteeredWheel) return;
  SceneObject* part = sceneObject();
  const Vec3 euler = part->localEuler();
  part->setLocalEuler(Vec3(euler.x, controller->WheelSteerAngle(kSteeredWheel), euler.z));
}

}  // namespace bw
