// Level 1 end to end on the game's content: the dumper is handed over at
// the depot, driven on its touch panel to the site gate, and the level completes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "flow/scene_controller.h"
#include "platform/camera/camera_rig.h"
#include "platform/core/scene_file.h"
#include "platform/core/time.h"
#include "platform/hud/off_screen_indicator.h"
#include "tests/vehicles/vehicle_rig.h"
#include "vehicles/my_vehicle_ui_controller.h"

namespace bw::test {
namespace {

// This fixture loads the game's own project and a touch scene rather than building a hub, roster
// and tasks by hand, so the test must reach objects by their path in the scene file.
class Level1Test : public VehicleTest {
 protected:
  // The engine is started here on the default content folder, without the base SetUp. The roots
  // are attached only after the whole file has built, so a scene that fails to build stops the
  // test before any of its objects join the tree.
  void SetUp() override {
    StartEngine(BW_DEFAULT_CONTENT_DIR);
    ASSERT_TRUE(engine().LoadProject());
    std::vector<std::unique_ptr<SceneObject>> roots;
    SceneBuilder builder(engine().options().contentDir);
    std::string error;
    ASSERT_TRUE(builder.BuildFile(FixturePath("vehicles_level1/scenes/level1_touch.json"), roots, error)) << error;
    for (auto& root : roots) engine().AttachTree(std::move(root), nullptr);
  }
  // The test reads the active flag of hidden objects such as TankUI, so the lookup has to find
  // those as well.
  static SceneObject* Obj(const std::string& path) { return SceneObject::FindPath(path, true); }
};

TEST_F(Level1Test, DumperDrivesFromTheDepotToTheSiteGate) {
  Frames(3);
  SceneObject* dumper = Obj("/Roster/Dumper");
  SceneObject* start = Obj("/Hub/Mode0/Levels/Level1/DrivingTask SiteGate/DepotStart");
  SceneObject* gate = Obj("/Hub/Mode0/Levels/Level1/DrivingTask SiteGate/SiteGate");
  ASSERT_TRUE(dumper && start && gate);
  EXPECT_TRUE(dumper->activeInTree());
  EXPECT_LT(glm::distance(dumper->position(), start->position()), 0.5f);
  EXPECT_TRUE(Obj("/Canvas/Gameplay/Panels/CarUI")->ownActive());
  EXPECT_FALSE(Obj("/Canvas/Gameplay/Panels/TankUI")->ownActive());
  EXPECT_EQ(GameController::instance->cameraController->target, Obj("/Roster/Dumper/CameraViews/Follow"));
  EXPECT_TRUE(GameController::instance->m_OffScreenIndicator->HasIndicator(gate));

  // The gas pedal of the touch panel, as a thumb would hold it.
  auto* panel = Obj("/Canvas/Gameplay/Panels/CarUI")->FindComponent<MyVehicleUIController>();
  ASSERT_NE(panel, nullptr);
  // One call is enough for a held thumb: the throttle stays at 1 until the call with 0 below.
  panel->ThrottleInput(1);
  // The limit is 30 seconds of game time, so a dumper that gets stuck fails the check below
  // instead of looping forever.
  const float deadline = Clocks::gameTime() + 30.0f;
  while (gate->ownActive() && Clocks::gameTime() < deadline) engine().Frame(1.0 / 30.0);
  ASSERT_FALSE(gate->ownActive()) << "the dumper never reached the gate; it stands at z "
                                   << dumper->position().z;
  EXPECT_FALSE(GameController::instance->m_OffScreenIndicator->HasIndicator(gate));
  panel->ThrottleInput(0);
  // Completion follows the gate with a delay, so three seconds of game time pass before the
  // screens are compared.
  const float reached = Clocks::gameTime();
  while (Clocks::gameTime() < reached + 3.0f) engine().Frame(1.0 / 30.0);
  EXPECT_TRUE(Obj("/Canvas/LevelComplete")->ownActive());
  EXPECT_FALSE(Obj("/Canvas/Gameplay")->ownActive());
}

}  // namespace
}  // namespace bw::test
