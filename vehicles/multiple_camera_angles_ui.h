#pragma once
// Steps the camera through the current vehicle's views (its
// VehicleCameraAnglesConfig), writes the chosen view into the hub's camera
// rig and shows the view's number. The C key steps to the next view.
//
//   { "type": "MultipleCameraAnglesUI", "cameraNoText": "./Number" }
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class MyVehicleViewConfig;
class Text;
class VehicleCameraAnglesConfig;

class MultipleCameraAnglesUI : public Component {
  BW_COMPONENT(MultipleCameraAnglesUI)
 public:
  int currentCameraIndex = -1;
  Text* cameraNoText = nullptr;  // the view's number, from 1

  // Next view, wrapping to the first.
  void ChangeCamera();
  // View `index` (modulo the number of views).
  void ChangeCamera(int index);
  // First view.
  void ResetCamera();
  // Writes one view's settings into the rig.
  void ConfigureCamera(const MyVehicleViewConfig* viewConfig);

  void OnFrame() override;

 private:
  static VehicleCameraAnglesConfig* CurrentViewList();
};

}  // namespace bw
