#include "vehicles/road_roller_steer.h"

#include "platform/kits/vehicle_controller.h"

namespace bw {

BW_REGISTER_COMPONENT(RoadRollerSteer)

namespace {
constexpr int kSteeredWheel = 2;
}

void RoadRollerSteer::Describe(TypeBuilder<RoadRollerSteer>& r) {
  r.field("controller", &RoadRollerSteer::controller);
}

void RoadRollerSteer::Start() {
  if (!controller) controller = GetComponentInParent<VehicleController>(true);
}

void RoadRollerSteer::Update() {
  if (!controller || controller->wheelCount() <= kSteeredWheel) return;
  GameObject* part = gameObject();
  const Vec3 euler = part->localEulerAngles();
  part->setLocalEulerAngles(Vec3(euler.x, controller->WheelSteerAngle(kSteeredWheel), euler.z));
}

}  // namespace bw
