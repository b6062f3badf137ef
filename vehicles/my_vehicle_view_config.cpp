/*
 * Makes the settings of a camera view available to scene content. The component has no logic of
 * its own: MultipleCameraAnglesUI copies the values into the rig when the view is chosen, so a
 * later change shows only once it is chosen again.
 */
#include "vehicles/my_vehicle_view_config.h"

#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(MyVehicleViewConfig)

void MyVehicleViewConfig::Describe(TypeBuilder<MyVehicleViewConfig>& r) {
  r.field("lookAtPoint", &MyVehicleViewConfig::lookAtPoint);
  r.field("mode", &MyVehicleViewConfig::mode);
  r.field("viewHeightRatio", &MyVehicleViewConfig::viewHeightRatio);
  r.field("smoothFollowDistance", &MyVehicleViewConfig::smoothFollowDistance);
  r.field("startOrbitX", &MyVehicleViewConfig::startOrbitX);
  r.field("startOrbitY", &MyVehicleViewConfig::startOrbitY);
  r.field("distance", &MyVehicleViewConfig::distance);
  r.field("minDistance", &MyVehicleViewConfig::minDistance);
  r.field("maxDistance", &MyVehicleViewConfig::maxDistance);
  r.field("minVerticalAngle", &MyVehicleViewConfig::minVerticalAngle);
  r.field("maxVerticalAngle", &MyVehicleViewConfig::maxVerticalAngle);
}

}  // namespace bw
