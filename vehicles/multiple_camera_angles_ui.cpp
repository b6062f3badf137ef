/*
 * Steps through the camera views of the current vehicle and copies the chosen view's settings to
 * the follow camera. The C key, the bound operations and direct callers all end in ChangeCamera
 * without an argument, which advances the index, wraps it and hands the view to ConfigureCamera.
 * The view list is looked up anew each time, while the index is kept across vehicles, so wrapping
 * also fits an index left by a machine with more views.
 */
#include "vehicles/multiple_camera_angles_ui.h"

#include <string>

#include "platform/camera/camera_rig.h"
#include "platform/core/field_codec.h"
#include "platform/core/log.h"
#include "platform/hud/off_screen_indicator.h"
#include "platform/input/input.h"
#include "platform/ui/text.h"
#include "vehicles/gameplay_hub.h"
#include "vehicles/my_vehicle_view_config.h"
#include "vehicles/player_controller.h"
#include "vehicles/vehicle_camera_angles_config.h"

namespace bw {

BW_REGISTER_COMPONENT(MultipleCameraAnglesUI)

void MultipleCameraAnglesUI::Describe(TypeBuilder<MultipleCameraAnglesUI>& r) {
  r.field("currentCameraIndex", &MultipleCameraAnglesUI::currentCameraIndex);
  r.field("cameraNoText", &MultipleCameraAnglesUI::cameraNoText);
  // The casts choose between the two overloads of ChangeCamera, which content reaches under
  // separate names.
  r.op("ChangeCamera", static_cast<void (MultipleCameraAnglesUI::*)()>(&MultipleCameraAnglesUI::ChangeCamera));
  r.op("ChangeCameraTo", static_cast<void (MultipleCameraAnglesUI::*)(int)>(&MultipleCameraAnglesUI::ChangeCamera));
  r.op("ResetCamera", &MultipleCameraAnglesUI::ResetCamera);
}

void MultipleCameraAnglesUI::OnFrame() {
  if (Input::KeyPressed("C")) ChangeCamera();
}

VehicleCameraAnglesConfig* MultipleCameraAnglesUI::CurrentViewList() {
  GameplayHub* hub = GameplayHub::Live();
  PlayerController* roster = hub ? hub->roster() : nullptr;
  SceneObject* vehicle = roster ? roster->m_player() : nullptr;
  return vehicle ? vehicle->FindInChildren<VehicleCameraAnglesConfig>() : nullptr;
}

void MultipleCameraAnglesUI::ChangeCamera() {
  VehicleCameraAnglesConfig* list = CurrentViewList();
  if (!list) return;
  SceneObject* owner = list->sceneObject()->parent();
  Log::Debug(owner ? owner->name() : std::string("<no parent>"));
  const int count = static_cast<int>(list->m_cameraAngles.size());
  // An empty list has to leave before the remainder below divides by its size. With 3 views, index
  // 2 moves on to 0, and -2 becomes -1, then 2.
  if (count == 0) return;
  // A negative index (a stray -2 from content) still lands on a view.
  currentCameraIndex = ((currentCameraIndex + 1) % count + count) % count;
  SceneObject* view = list->m_cameraAngles[static_cast<size_t>(currentCameraIndex)];
  if (view) ConfigureCamera(view->FindComponent<MyVehicleViewConfig>());
  // The label counts from 1, and it changes even when the view entry is empty or has no config.
  if (cameraNoText) cameraNoText->SetText(std::to_string(currentCameraIndex + 1));
}

void MultipleCameraAnglesUI::ChangeCamera(int index) {
  // The shared step adds one, so the index is set one short: 1 is stored as 0 and becomes 1, shown
  // as "2". An index past the end wraps, so 3 with three views lands on 0.
  currentCameraIndex = index - 1;
  ChangeCamera();
}

void MultipleCameraAnglesUI::ResetCamera() {
  // Starting from -1 makes the step land on view 0. If there is no vehicle yet, -1 remains and the
  // next successful change shows the first view.
  currentCameraIndex = -1;
  ChangeCamera();
}

void MultipleCameraAnglesUI::ConfigureCamera(const MyVehicleViewConfig* viewConfig) {
  GameplayHub* hub = GameplayHub::Live();
  CameraRig* rig = hub ? hub->followCamera() : nullptr;
  if (!viewConfig || !rig) return;
  // A view without a look-at point uses its own object as the target.
  SceneObject* target = viewConfig->lookAtPoint ? viewConfig->lookAtPoint : viewConfig->sceneObject();
  // The pointers' metres are the way to the target of the machine's reaching
  // part (else of the machine), in every view.
  if (OffScreenIndicator* pointers = hub->offScreenIndicator()) {
    const VehicleCameraAnglesConfig* list = CurrentViewList();
    PlayerController* roster = hub->roster();
    // The list's measureFrom comes first, then the roster's current vehicle, and null is passed
    // when there is neither.
    pointers->MeasureFrom(list && list->measureFrom ? list->measureFrom : roster ? roster->m_player() : nullptr);
  }
  rig->target = target;
  rig->fixedPositionTarget = target;
  rig->mode = viewConfig->mode;
  rig->viewHeightRatio = viewConfig->viewHeightRatio;
  rig->smoothFollowDistance = viewConfig->smoothFollowDistance;
  // The orbit angles and distance restart from the view's own values on every change, so a turn or
  // zoom made on the rig is lost, even when a vehicle's single view is chosen again.
  rig->orbitX = viewConfig->startOrbitX;
  rig->orbitY = viewConfig->startOrbitY;
  rig->orbitDistance = viewConfig->distance;
  rig->minDistance = viewConfig->minDistance;
  rig->maxDistance = viewConfig->maxDistance;
  rig->minVerticalAngle = viewConfig->minVerticalAngle;
  rig->maxVerticalAngle = viewConfig->maxVerticalAngle;
}

}  // namespace bw
