/*
 * Settles the list of camera views at creation, falling back to this object's direct children.
 */
#include "vehicles/vehicle_camera_angles_config.h"

#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(VehicleCameraAnglesConfig)

void VehicleCameraAnglesConfig::Describe(TypeBuilder<VehicleCameraAnglesConfig>& r) {
  r.field("m_cameraAngles", &VehicleCameraAnglesConfig::m_cameraAngles);
  r.field("measureFrom", &VehicleCameraAnglesConfig::measureFrom);
}

void VehicleCameraAnglesConfig::OnCreate() {
  // One listed view is enough to keep the children out; the two sources are not merged.
  if (!m_cameraAngles.empty()) return;
  SceneObject* self = sceneObject();
  for (int i = 0; i < self->childCount(); ++i) m_cameraAngles.push_back(self->child(i));
}

}  // namespace bw
