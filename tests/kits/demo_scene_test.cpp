// The kits' demo scene from the game's content: its prefabs load, the keys
// reach one machine at a time, and a frame of driving allocates nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "platform/camera/camera_rig.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/drive/tank_controller.h"
#include "platform/drive/vehicle_controller.h"
#include "platform/drive/walking_character.h"
#include "platform/hud/off_screen_indicator.h"
#include "platform/input/input.h"
#include "tests/support/engine_fixture.h"
#include "tools/alloc_counter/allocation_counter.h"

namespace bw::test {
namespace {

// Loads the kits_demo scene headless and drives it as a player would, through virtual keys and
// axes, stepping the engine by hand. SetUp keeps pointers to the three machines and the camera
// rig; the tests then read speeds, positions and the rig's target to tell which machine has the
// input. C hands the input on from dumper to excavator to worker, so the order of the taps
// matters.
class DemoSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = std::make_unique<Engine>(test::HeadlessOptions(BW_DEFAULT_CONTENT_DIR, dirs_.Fresh()));
    ASSERT_TRUE(engine->LoadProject());
    const int scene = SceneLoader::BuildIndexOf("kits_demo");
    ASSERT_GE(scene, 0);
    ASSERT_TRUE(engine->LoadSceneNow(scene));
    dumper = SceneObject::Find("/Dumper")->FindComponent<VehicleController>();
    tank = SceneObject::Find("/Excavator")->FindComponent<TankController>();
    worker = SceneObject::Find("/Worker")->FindComponent<WalkingCharacter>();
    rig = SceneObject::Find("/Main Camera")->FindComponent<CameraRig>();
    ASSERT_TRUE(dumper && tank && worker && rig);
    Frames(100);  // everything settles on the ground
  }
  void TearDown() override { engine.reset(); }
  // A frame is a fixed 0.02 s, so Frames(150) is 3 s of driving however fast the test runs.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(0.02);
  }
  // Held for one frame so the press is seen, then let go for one so the next Tap counts as a new
  // press.
  void Tap(const char* key) {
    Input::SetVirtualKey(key, true);
    Frames(1);
    Input::SetVirtualKey(key, false);
    Frames(1);
  }

  test::TempDirs dirs_;  // outlives the engine
  std::unique_ptr<Engine> engine;
  VehicleController* dumper = nullptr;
  TankController* tank = nullptr;
  WalkingCharacter* worker = nullptr;
  CameraRig* rig = nullptr;
};

TEST_F(DemoSceneTest, TheKeysDriveOneMachineAtATime) {
  EXPECT_EQ(dumper->groundedWheels(), 6);
  EXPECT_EQ(tank->groundedRollers(), 2 * tank->rollersPerTrack);
  EXPECT_TRUE(worker->isGrounded());
  EXPECT_EQ(rig->target, SceneObject::Find("/Dumper/LookAt"));

  const Vec3 tankAt = tank->sceneObject()->position();
  Input::SetVirtualAxis("Vertical", 1.0f);
  Frames(150);
  EXPECT_GT(dumper->forwardSpeed(), 2.0f);
  EXPECT_LT(glm::length(tank->sceneObject()->position() - tankAt), 0.05f);

  // A virtual axis keeps its value until it is set again, so it is zeroed before the switch;
  // otherwise the excavator would start off driving forward.
  Input::SetVirtualAxis("Vertical", 0.0f);
  Tap("C");
  EXPECT_EQ(rig->target, SceneObject::Find("/Excavator/LookAt"));
  Input::SetVirtualAxis("Horizontal", 1.0f);
  Frames(100);
  EXPECT_GT(tank->turnSpeed(), 20.0f);
  EXPECT_FLOAT_EQ(dumper->steer, 0.0f);  // the dumper let go of the keys

  Input::SetVirtualAxis("Horizontal", 0.0f);
  Tap("C");
  EXPECT_EQ(rig->target, SceneObject::Find("/Worker/LookAt"));
  const Vec3 workerAt = worker->sceneObject()->position();
  Input::SetVirtualAxis("Vertical", 1.0f);
  Frames(100);
  EXPECT_GT(glm::length(worker->sceneObject()->position() - workerAt), 3.0f);
  // The tank was turning at over 20 before the switch; the worker's 100 frames (2 s) give it time
  // to come to rest.
  EXPECT_NEAR(tank->turnSpeed(), 0.0f, 1.0f);
}

TEST_F(DemoSceneTest, DrivingAllocatesNothingFrameToFrame) {
  auto* indicators = SceneObject::Find("/Canvas/Indicators")->FindComponent<OffScreenIndicator>();
  SceneObject* spot = SceneObject::Find("/Site/Spot2");
  ASSERT_TRUE(indicators->HasIndicator(spot));
  // The distance label's text changes as the machines move: laying it out
  // anew must not allocate either.
  indicators->AddIndicator(spot, 2);
  Input::SetVirtualAxis("Vertical", 1.0f);
  Input::SetVirtualAxis("Horizontal", 0.4f);
  Frames(50);
  struct Phase {
    const char* name;
    float vertical, horizontal;
  };
  // The name only labels failures. Which machine drives depends on the C taps so far, so the
  // phases must keep the switching order.
  for (const Phase p : {Phase{"dumper", 1, 0.4f}, Phase{"tank", 1, -0.6f}, Phase{"worker", 1, 1}}) {
    SCOPED_TRACE(p.name);
    Input::SetVirtualAxis("Vertical", p.vertical);
    Input::SetVirtualAxis("Horizontal", p.horizontal);
    Frames(30);  // a new distance label, a new sound: let them settle
    // Read after the settling frames and before the next Tap, so the cost of switching machines
    // stays out of the 200 frames measured.
    const uint64_t before = AllocationCount();
    Frames(200);
    EXPECT_EQ(AllocationCount() - before, 0u);
    Tap("C");
  }
}

}  // namespace
}  // namespace bw::test
