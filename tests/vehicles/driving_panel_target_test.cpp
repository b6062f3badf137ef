// One driving panel for several machines: it follows the roster's current
// vehicle, and keys or touch take over the driving, whichever came last.
#include <ostream>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/field_codec.h"
#include "platform/input/input.h"
#include "platform/kits/steering_wheel.h"
#include "platform/kits/vehicle_controller.h"
#include "platform/kits/vehicle_standard_input.h"
#include "platform/ui/binding.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout_rect.h"
#include "platform/ui/ui_system.h"
#include "tests/vehicles/vehicle_rig.h"
#include "vehicles/driving_panel_target.h"
#include "vehicles/my_vehicle_ui_controller.h"

namespace bw::test {
namespace {

class DrivingPanelTargetTest : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    MakeHub();
    roster = MakeRoster({PlayerName::Dumper, PlayerName::RoadRoller, PlayerName::Worker1});
    for (int i = 0; i < 2; ++i) {
      SceneObject* v = VehicleAt(roster, i);
      controllers[i] = v->Attach<VehicleController>();
      v->Attach<VehicleStandardInput>()->target = controllers[i];
    }
    Build("Canvas", nullptr, [&](SceneObject* canvas) {
      canvas->Attach<Canvas>();
      SceneObject* panel = Make("CarUI", canvas);
      panel->Attach<LayoutRect>();
      panelInput = panel->Attach<VehicleStandardInput>();
      panelInput->setEnabled(false);
      target = panel->Attach<DrivingPanelTarget>();
      pedal = Make("Pedal", panel);
      PlaceAt(pedal, false);
      pedal->Attach<Button>();
      // The wheel of wheel steering (the mode without a scene controller).
      SceneObject* wheelUi = Make("Wheel", panel);
      PlaceAt(wheelUi, true);
      wheel = wheelUi->Attach<SteeringWheel>();
      wheel->maximumSteeringAngle = 200.0f;
      panelUi = panel->Attach<MyVehicleUIController>();
      panelUi->SteeringWheelUI = wheelUi;
      panelUi->RaceUI = pedal;
      // The pedal holds the throttle as the driving panel's gas pedal does.
      auto* button = pedal->FindComponent<Button>();
      button->onPointerDown.push_back(Throttle(panel, 1));
      button->onPointerUp.push_back(Throttle(panel, 0));
    });
  }
  void TearDown() override {
    Input::SetVirtualAxis("Vertical", 0.0f);
    Input::SetVirtualAxis("Horizontal", 0.0f);
    VehicleTest::TearDown();
  }
  // A 300-unit square in the bottom corner on the left (or right).
  static void PlaceAt(SceneObject* o, bool left) {
    auto* rect = o->Attach<LayoutRect>();
    const float x = left ? 0.0f : 1.0f;
    rect->anchors.min = rect->anchors.max = Vec2(x, 0.0f);
    rect->pivot = Vec2(x, 0.0f);
    rect->size = Vec2(300.0f);
  }
  static UiBinding Throttle(SceneObject* panel, int value) {
    UiBinding b;
    b.target.reset(panel);
    b.type = &MyVehicleUIController::StaticType();
    b.op = b.type->FindOp("ThrottleInput");
    b.arg = value;
    return b;
  }
  static Vec2 Centre(SceneObject* o) { return o->FindComponent<UiBehaviour>()->node()->ScreenCentre(); }
  // A third of the way out from the centre, in pixels: off the wheel's hub.
  static float Reach(SceneObject* o) {
    const UiNode* n = o->FindComponent<UiBehaviour>()->node();
    return (n->max.x - n->min.x) * n->pixelsPerUnit() / 3.0f;
  }
  Vec2 PedalCentre() const { return Centre(pedal); }
  bool OwnInputEnabled(int i) const {
    return VehicleAt(roster, i)->FindComponent<VehicleStandardInput>()->enabled();
  }

  PlayerController* roster = nullptr;
  VehicleController* controllers[2] = {};
  VehicleStandardInput* panelInput = nullptr;
  DrivingPanelTarget* target = nullptr;
  SceneObject* pedal = nullptr;
  SteeringWheel* wheel = nullptr;
  MyVehicleUIController* panelUi = nullptr;
};

TEST_F(DrivingPanelTargetTest, FollowsTheCurrentVehicleAndSilencesItsOwnInput) {
  roster->SetVehicle(PlayerName::Dumper);
  Frames(1);
  EXPECT_EQ(panelInput->target, controllers[0]);
  EXPECT_FALSE(OwnInputEnabled(0)) << "the dumper's keyboard input would overwrite the panel";

  roster->SetVehicle(PlayerName::RoadRoller);
  Frames(1);
  EXPECT_EQ(panelInput->target, controllers[1]);
  EXPECT_EQ(target->aimedAt(), VehicleAt(roster, 1));
  EXPECT_FALSE(OwnInputEnabled(1));

  // A worker has no wheels to drive: the panel lets go of the roller.
  roster->SetVehicle(PlayerName::Worker1);
  Frames(1);
  EXPECT_EQ(panelInput->target, nullptr);

  // An unknown name leaves no current vehicle.
  roster->SetVehicle(PlayerName::StandLifter);
  Frames(1);
  EXPECT_EQ(panelInput->target, nullptr);
  EXPECT_EQ(target->aimedAt(), nullptr);
}

TEST_F(DrivingPanelTargetTest, KeysTakeOverAndATouchOnThePanelHandsBack) {
  roster->SetVehicle(PlayerName::Dumper);
  Frames(2);
  ASSERT_FALSE(panelInput->enabled());

  Input::SetVirtualAxis("Vertical", 1.0f);  // the up key or a stick, as the axis sees it
  Frames(2);
  EXPECT_TRUE(panelInput->enabled());
  EXPECT_FLOAT_EQ(controllers[0]->throttle, 1.0f) << "the keys drive";

  // The key let go and a finger on the pedal in the same frame: the panel
  // drives again, and the pedal's press stands (no stale key, no lost press).
  Input::SetVirtualAxis("Vertical", 0.0f);
  UiSystem::Get()->PointerDown(0, PedalCentre());
  Frames(2);
  EXPECT_FALSE(panelInput->enabled());
  EXPECT_FLOAT_EQ(controllers[0]->throttle, 1.0f);
  UiSystem::Get()->PointerUp(0, PedalCentre());
  Frames(1);
  EXPECT_FLOAT_EQ(controllers[0]->throttle, 0.0f);

  // Switching machines while the keys drive leaves the old one's pedals released.
  Input::SetVirtualAxis("Vertical", 1.0f);
  Frames(2);
  ASSERT_TRUE(panelInput->enabled());
  roster->SetVehicle(PlayerName::RoadRoller);
  Input::SetVirtualAxis("Vertical", 0.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(controllers[0]->throttle, 0.0f);
  EXPECT_EQ(panelInput->target, controllers[1]);
}

// Keys and touch share the machine: a finger (or the mouse) on one control
// takes back only what no key holds, so the held key keeps its input.
struct SharedDrivingCase {
  const char* name;
  const char* keyAxis;  // held on the keys throughout
  float keyValue;
  bool touchWheel;  // else the pedal
  bool keysKeepSteer, keysKeepPedals;
};

class SharedDrivingTest : public DrivingPanelTargetTest, public ::testing::WithParamInterface<SharedDrivingCase> {};

TEST_P(SharedDrivingTest, ATouchKeepsWhatTheKeysHold) {
  const SharedDrivingCase& c = GetParam();
  roster->SetVehicle(PlayerName::Dumper);
  Frames(1);
  Input::SetVirtualAxis(c.keyAxis, c.keyValue);
  Frames(2);
  ASSERT_TRUE(panelInput->enabled());

  SceneObject* control = c.touchWheel ? wheel->sceneObject() : pedal;
  const float r = Reach(control);
  const Vec2 at = Centre(control) + Vec2(0.0f, r);
  UiSystem::Get()->PointerDown(-1, at);
  Frames(2);
  EXPECT_EQ(panelInput->enabled() && panelInput->writesSteer, c.keysKeepSteer);
  EXPECT_EQ(panelInput->enabled() && panelInput->writesPedals, c.keysKeepPedals);
  if (c.keysKeepPedals) {
    EXPECT_FLOAT_EQ(controllers[0]->throttle, c.keyValue) << "the held pedal key was let go";
  }
  if (c.keysKeepSteer) {
    EXPECT_FLOAT_EQ(controllers[0]->steer, c.keyValue) << "the held steering key was let go";
  }
  if (c.touchWheel && !c.keysKeepSteer) {
    // A quarter turn of the mouse around the wheel steers, under the held pedal.
    UiSystem::Get()->PointerMove(-1, Centre(control) + Vec2(r, 0.0f));
    Frames(1);
    EXPECT_NEAR(std::abs(controllers[0]->steer), 90.0f / 200.0f, 1e-3f);
    EXPECT_FLOAT_EQ(controllers[0]->throttle, c.keyValue);
  }
  UiSystem::Get()->PointerUp(-1, at);
  Frames(1);
}

// Cases print by name, so the test list reads the same from build to build.
void PrintTo(const SharedDrivingCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    KeysAndMouse, SharedDrivingTest,
    ::testing::Values(SharedDrivingCase{"PedalKeyThenWheel", "Vertical", 1.0f, true, false, true},
                      SharedDrivingCase{"SteerKeyThenPedal", "Horizontal", -1.0f, false, true, false},
                      SharedDrivingCase{"SteerKeyThenWheel", "Horizontal", 1.0f, true, true, false}),
    [](const ::testing::TestParamInfo<SharedDrivingCase>& info) { return std::string(info.param.name); });

// The wheel on screen shows the keys' steering as it is, whatever it is:
// the keys already turn gradually, so the wheel neither trails the machine's
// steering nor stays turned after it is straight.
TEST_F(DrivingPanelTargetTest, TheWheelTurnsWithTheSteeringKeys) {
  roster->SetVehicle(PlayerName::Dumper);
  Frames(1);
  const float steps[] = {-1.0f, -0.3f, 0.5f, 0.0f, 1.0f, 0.0f};
  for (const float axis : steps) {
    Input::SetVirtualAxis("Horizontal", axis);
    // The keys take the steering, write it, then the wheel shows it.
    Frames(3);
    EXPECT_FLOAT_EQ(controllers[0]->steer, axis) << "the keys steer the machine";
    EXPECT_NEAR(wheel->angle, axis * 200.0f, 1e-3f) << "steering " << axis;
  }
}

}  // namespace
}  // namespace bw::test
