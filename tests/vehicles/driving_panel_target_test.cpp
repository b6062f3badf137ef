// One driving panel for several machines: it follows the roster's current
// vehicle, and its widgets, the keys and the stick share each input of the
// machine by the strongest of them; the game's holds stand over all three.
#include <ostream>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/field_codec.h"
#include "platform/drive/vehicle_controller.h"
#include "platform/drive/vehicle_standard_input.h"
#include "platform/hud/steering_wheel.h"
#include "platform/input/input.h"
#include "platform/ui/binding.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout_rect.h"
#include "platform/ui/ui_system.h"
#include "tests/support/window_events.h"
#include "tests/vehicles/vehicle_rig.h"
#include "vehicles/driving_panel_target.h"
#include "vehicles/my_vehicle_ui_controller.h"

namespace bw::test {
namespace {

class DrivingPanelTargetTest : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    hub = MakeHub();
    levels = Make("Levels", hub->sceneObject()->child(0))->Attach<LevelsController>();
    hub->m_levelController = levels;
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
    panelUi->LetGo();
    VehicleTest::TearDown();
  }
  // One frame of exactly one physics step, where the driver applies the axes.
  void Step() { Frames(1, 0.02); }
  static void Key(const char* name, bool down) { DispatchWindowEvent(KeyEvent(down, name)); }
  // A finger (the mouse) turns the wheel a quarter turn clockwise and holds it.
  void TurnWheelAQuarter() {
    SceneObject* w = wheel->sceneObject();
    UiSystem::Get()->PointerDown(-1, Centre(w) + Vec2(0.0f, Reach(w)));
    Step();
    UiSystem::Get()->PointerMove(-1, Centre(w) + Vec2(Reach(w), 0.0f));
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
  static Vec2 Centre(SceneObject* o) { return o->FindComponent<Widget>()->node()->ScreenCentre(); }
  // A third of the way out from the centre, in pixels: off the wheel's hub.
  static float Reach(SceneObject* o) {
    const UiNode* n = o->FindComponent<Widget>()->node();
    return (n->max.x - n->min.x) * n->pixelsPerUnit() / 3.0f;
  }
  Vec2 PedalCentre() const { return Centre(pedal); }
  bool OwnInputEnabled(int i) const {
    return VehicleAt(roster, i)->FindComponent<VehicleStandardInput>()->enabled();
  }

  // Ends the level (one driving task, done) or starts it again.
  void FinishLevel(bool done) {
    levels->m_level.m_Tasks = {Task1::DrivingTask, Task1::none};
    levels->m_level.m_TaskObjects = {nullptr, nullptr};
    levels->m_level.currentTaskNo = done ? 1 : 0;
  }

  GameController* hub = nullptr;
  LevelsController* levels = nullptr;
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
  EXPECT_EQ(controllers[0]->driver(), panelInput);
  EXPECT_FALSE(OwnInputEnabled(0)) << "the dumper's keyboard input would be a second driver";

  // The old machine is let go, and the pedal held for it does not drive the new one.
  UiSystem::Get()->PointerDown(0, PedalCentre());
  Step();
  ASSERT_FLOAT_EQ(controllers[0]->throttle, 1.0f);
  roster->SetVehicle(PlayerName::RoadRoller);
  Frames(2, 0.02);
  EXPECT_FLOAT_EQ(controllers[0]->throttle, 0.0f);
  EXPECT_EQ(controllers[0]->driver(), nullptr);
  EXPECT_FLOAT_EQ(controllers[1]->throttle, 0.0f);
  UiSystem::Get()->PointerUp(0, PedalCentre());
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

// Who drives each input when fingers, keys and the game's holds meet: the
// strongest of the panel's value and the keys' (the panel's on a tie), and
// over both the holds a finished level or a cutting disc puts on the machine.
struct HandOverCase {
  const char* name;
  bool wheel;        // a finger turns the wheel a quarter turn and holds it
  bool gas;          // a finger holds the pedal
  const char* key;   // a key held, or none
  bool keyFirst;     // the key was held before the finger came, and goes up as it does
  bool levelDone;  // the level is finished: the roster holds the machine in use
  bool cutting;    // a cutting disc holds the machine from driving on
  VehicleController::Inputs expected;
};

class HandOverTest : public DrivingPanelTargetTest, public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(HandOverTest, EachInputGoesToTheStrongestUnderTheHolds) {
  const HandOverCase& c = GetParam();
  roster->SetVehicle(PlayerName::Dumper);
  Frames(1);
  VehicleController* machine = controllers[0];
  if (c.keyFirst) {
    Key(c.key, true);
    Step();
    ASSERT_NE(machine->throttle, 0.0f) << "the keys drive";
    Key(c.key, false);
  }
  if (c.wheel) TurnWheelAQuarter();
  if (c.gas) UiSystem::Get()->PointerDown(0, PedalCentre());
  if (c.key && !c.keyFirst) Key(c.key, true);
  FinishLevel(c.levelDone);
  machine->holdForward = c.cutting;
  // The wheel's turn reaches the axis in the frame update, the next step applies it.
  Frames(2, 0.02);
  const VehicleController::Inputs in = machine->applied();
  EXPECT_NEAR(in.steer, c.expected.steer, 1e-3f);
  EXPECT_FLOAT_EQ(in.throttle, c.expected.throttle);
  EXPECT_FLOAT_EQ(in.brake, c.expected.brake);
  EXPECT_FLOAT_EQ(in.handbrake, c.expected.handbrake);
  if (c.levelDone || c.cutting) {
    // A hold is the game's, not an input: the driver's pedal stands beneath it.
    EXPECT_FLOAT_EQ(machine->throttle, c.gas ? 1.0f : c.key ? -1.0f : 0.0f);
  }
  if (c.key && !c.keyFirst) Key(c.key, false);
  if (c.gas) UiSystem::Get()->PointerUp(0, PedalCentre());
  if (c.wheel) UiSystem::Get()->PointerUp(-1, Centre(wheel->sceneObject()));
}

// Cases print by name, so the test list reads the same from build to build.
void PrintTo(const HandOverCase& c, std::ostream* os) { *os << c.name; }

constexpr float kQuarter = 90.0f / 200.0f;  // a quarter turn of the 200-degree wheel

INSTANTIATE_TEST_SUITE_P(
    FingersKeysAndHolds, HandOverTest,
    ::testing::Values(
        HandOverCase{"FingerOnTheWheel", true, false, nullptr, false, false, false, {kQuarter, 0, 0, 0}},
        HandOverCase{"SteeringKeyWhileAFingerHoldsTheWheel", true, false, "Left", false, false, false, {-1, 0, 0, 0}},
        HandOverCase{"PedalKeyWhileAFingerSteers", true, false, "Up", false, false, false, {kQuarter, 1, 0, 0}},
        HandOverCase{"ReverseKeyWhileAFingerHoldsTheGas", false, true, "Down", false, false, false, {0, 1, 0, 0}},
        HandOverCase{"BrakeKeyWhileAFingerHoldsTheGas", false, true, "Space", false, false, false, {0, 1, 1, 0}},
        HandOverCase{"FingerOnTheGasAsTheKeyGoesUp", false, true, "Up", true, false, false, {0, 1, 0, 0}},
        HandOverCase{"FingerOnTheWheelAfterTheKeys", true, false, "Up", true, false, false, {kQuarter, 0, 0, 0}},
        HandOverCase{"LevelEndHoldsAPressedPedal", false, true, nullptr, false, true, false, {0, 0, 1, 1}},
        HandOverCase{"CutterHoldsAPressedPedal", false, true, nullptr, false, false, true, {0, 0, 1, 0}},
        HandOverCase{"CutterLetsTheMachineBackAway", false, false, "Down", false, false, true, {0, -1, 0, 0}}),
    [](const ::testing::TestParamInfo<HandOverCase>& info) { return std::string(info.param.name); });

// The wheel on screen shows the keys' and the stick's steering as it is,
// whatever it is, and adds none of its own: it neither trails the machine's
// steering nor keeps it turned after the stick is straight. A finger taking
// the wheel turns it from where it stands.
TEST_F(DrivingPanelTargetTest, TheWheelTurnsWithTheStickUntilAFingerTakesIt) {
  roster->SetVehicle(PlayerName::Dumper);
  Frames(1);
  const float steps[] = {-1.0f, -0.3f, 0.5f, 0.0f, 1.0f, 0.0f};
  for (const float axis : steps) {
    DispatchWindowEvent(StickEvent("leftx", axis));
    Frames(3, 0.02);
    EXPECT_NEAR(controllers[0]->steer, axis, 1e-3f) << "the stick steers the machine";
    EXPECT_NEAR(wheel->angle, axis * 200.0f, 0.1f) << "steering " << axis;
  }
  TurnWheelAQuarter();
  Frames(2, 0.02);
  EXPECT_NEAR(controllers[0]->steer, kQuarter, 1e-3f);
  UiSystem::Get()->PointerUp(-1, Centre(wheel->sceneObject()));
}

}  // namespace
}  // namespace bw::test
