// The camera views of the game's own machines, as the levels bring them.
#include <gtest/gtest.h>

#include <vector>

#include "platform/camera/camera_rig.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "tests/levels/content_scene.h"
#include "vehicles/my_vehicle_view_config.h"
#include "vehicles/vehicle_camera_angles_config.h"

namespace bw::test {
namespace {

class MachineViewsTest : public ContentSceneTest {};

// Where a view puts the camera: a fixed view stands at its look-at point
// when it names one, else at the view itself.
Vec3 FixedCameraPlace(const MyVehicleViewConfig& view) {
  return view.lookAtPoint ? view.lookAtPoint->position() : view.sceneObject()->position();
}

// The camera's near clip plane: a part closer than this is cut open.
constexpr float kNearPlane = 0.3f;

// A fixed view inside its own machine shows the inside of a part (the cab,
// the spinning disc) in black boxes instead of the work.
TEST_F(MachineViewsTest, FixedViewsStandOutsideTheirOwnMachine) {
  for (int level : {3, 4}) {
    SCOPED_TRACE("level " + std::to_string(level));
    OpenGameplayAt(level, 30);
    std::vector<VehicleCameraAnglesConfig*> lists;
    for (const auto& root : engine().roots())
      for (VehicleCameraAnglesConfig* c : root->FindAllInChildren<VehicleCameraAnglesConfig>()) lists.push_back(c);
    ASSERT_FALSE(lists.empty());
    std::vector<Collider*> touched;
    for (const VehicleCameraAnglesConfig* list : lists) {
      const SceneObject* machine = list->sceneObject()->parent();
      for (const SceneObject* viewObject : list->m_cameraAngles) {
        const MyVehicleViewConfig* view = viewObject ? viewObject->FindComponent<MyVehicleViewConfig>() : nullptr;
        if (!view || view->mode != CameraRigMode::Fixed) continue;
        Physics::OverlapSphere(FixedCameraPlace(*view), kNearPlane, touched);
        for (const Collider* c : touched)
          EXPECT_FALSE(c->sceneObject()->IsChildOf(machine))
              << viewObject->path() << " stands in " << c->sceneObject()->path();
      }
    }
  }
}

}  // namespace
}  // namespace bw::test
