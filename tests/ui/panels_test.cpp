// The game's control panels (content/prefabs/panels) on a fixture scene: their
// bindings reach the panel's own controller, the steering mode picks the
// visible steering control, and scripted thumbs drive the machine.
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "flow/scene_controller.h"
#include "platform/core/scene_file.h"
#include "platform/core/script_hooks.h"
#include "platform/drive/vehicle_controller.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "tests/ui/ui_fixture.h"

namespace bw::test {
namespace {

// Loads a fixture scene with the driving, worker and tank panels, presses their controls through
// script commands and reads the result from the vehicle controller or the virtual input axes.
// Every test calls Load first, because it starts the engine, attaches the scene and finds the car.
// Run then sends one command and steps one frame, so its effect can be read at once. The axes are
// set through static calls, so TearDown zeroes them to keep a held one out of the next test.
class PanelsTest : public EngineTest {
 protected:
  // Builds the fixture; `steeringMode` is in place before the panels' first frame.
  void Load(int steeringMode = 0) {
    StartEngine(BW_DEFAULT_CONTENT_DIR);
    ASSERT_TRUE(engine().LoadProject());
    std::vector<std::unique_ptr<SceneObject>> roots;
    SceneBuilder builder(engine().options().contentDir);
    std::string error;
    ASSERT_TRUE(builder.BuildFile(FixturePath("panels/panels.json"), roots, error)) << error;
    // Ownership passes to the engine here; `roots` holds only empty pointers afterwards.
    for (auto& root : roots) engine().AttachTree(std::move(root), nullptr);
    // The scene controller must exist once the trees are attached, since the next line writes the
    // steering mode through it.
    ASSERT_TRUE(SceneController::instance);
    SceneController::instance->CurrentSteeringMode = steeringMode;
    Frames(2);
    car_ = Obj("/Car")->FindComponent<VehicleController>();
  }
  void TearDown() override {
    Input::SetVirtualAxis("Horizontal", 0.0f);
    Input::SetVirtualAxis("Vertical", 0.0f);
    EngineTest::TearDown();
  }

  // Also used for hidden objects, such as the reverse gear sign, so the search has to reach
  // inactive ones.
  static SceneObject* Obj(const std::string& path) { return SceneObject::FindPath(path, true); }

  // Like the gameplay screen: the one panel shown, the others hidden (they share the thumbs' places).
  void ShowOnly(const std::string& panel) {
    for (const char* p : {"/Canvas/Driving", "/Canvas/Worker", "/Canvas/Tank"}) Obj(p)->SetActive(panel == p);
    Frames(1);
  }
  // Walks up from `o`, counting `o` itself. A null object gives false, so a binding without a
  // target is reported as outside its panel.
  static bool Within(const SceneObject* o, const SceneObject* root) {
    for (; o; o = o->parent())
      if (o == root) return true;
    return false;
  }

  // Uses the same commands as scripts do. `target` is an object path or, with the "op:" prefix,
  // the name of a bound operation. A failed ASSERT leaves only this helper, and the calling test
  // goes on.
  void Run(const std::string& command, const std::string& target) {
    const ScriptCommand* c = ScriptHooks::FindCommand(command);
    ASSERT_TRUE(c) << command;
    std::string error;
    ASSERT_TRUE((*c)({target}, error)) << command << " " << target << ": " << error;
    Frames(1);
  }

  VehicleController* car_ = nullptr;
};

TEST_F(PanelsTest, EveryButtonCallsIntoItsOwnPanel) {
  Load();
  for (const char* panel : {"/Canvas/Driving", "/Canvas/Worker", "/Canvas/Tank"}) {
    SceneObject* root = Obj(panel);
    ASSERT_TRUE(root) << panel;
    const std::vector<Button*> buttons = root->FindAllInChildren<Button>(true);
    EXPECT_FALSE(buttons.empty()) << panel;
    for (Button* b : buttons) {
      // Counted because the callback does not run for a button without bindings, which would
      // otherwise pass unnoticed.
      int bindings = 0;
      b->ForEachBinding([&](const UiBinding& binding) {
        ++bindings;
        EXPECT_TRUE(Within(binding.target.get(), root)) << b->sceneObject()->path() << " calls " << binding.opName();
        EXPECT_TRUE(binding.op) << b->sceneObject()->path();
      });
      EXPECT_GT(bindings, 0) << b->sceneObject()->path() << " calls nothing";
    }
  }
}

TEST_F(PanelsTest, GasPedalHeldDrivesForwardAndInReverseBackward) {
  Load();
  EXPECT_TRUE(Obj("/Canvas/Driving/Gear/Forward")->ownActive());
  EXPECT_FALSE(Obj("/Canvas/Driving/Gear/Reverse")->ownActive());

  Run("down", "/Canvas/Driving/Brake");
  EXPECT_EQ(car_->handbrake, 1.0f);
  Run("up", "/Canvas/Driving/Brake");
  EXPECT_EQ(car_->handbrake, 1.0f);  // the handbrake holds until the pedal

  Run("down", "/Canvas/Driving/Gas");
  EXPECT_EQ(car_->throttle, 1.0f);
  EXPECT_EQ(car_->handbrake, 0.0f);
  // No input arrives in these frames, so the throttle has to last by itself.
  Frames(30);
  EXPECT_EQ(car_->throttle, 1.0f) << "a held pedal keeps the throttle on";
  Run("up", "/Canvas/Driving/Gas");
  EXPECT_EQ(car_->throttle, 0.0f);

  Run("click", "/Canvas/Driving/Gear");
  EXPECT_FALSE(Obj("/Canvas/Driving/Gear/Forward")->ownActive());
  EXPECT_TRUE(Obj("/Canvas/Driving/Gear/Reverse")->ownActive());
  // The same operation now gives a negative throttle: the gear sets the sign, and the press only
  // says that the pedal is down.
  Run("down", "op:MyVehicleUIController.ThrottleInput");
  EXPECT_EQ(car_->throttle, -1.0f);
  Run("up", "op:MyVehicleUIController.ThrottleInput");
  EXPECT_EQ(car_->throttle, 0.0f);
}

TEST_F(PanelsTest, HidingThePanelWithThePedalHeldLetsGo) {
  Load();
  Run("down", "/Canvas/Driving/Gas");
  EXPECT_EQ(car_->throttle, 1.0f);
  // No release is sent before the panel is hidden, so hiding alone has to bring the throttle back
  // to zero by the next frame.
  Obj("/Canvas/Driving")->SetActive(false);
  Frames(1);
  EXPECT_EQ(car_->throttle, 0.0f);
  Run("up", "/Canvas/Driving/Gas");  // the lift that follows changes nothing
  EXPECT_EQ(car_->throttle, 0.0f);
}

struct SteeringCase {
  int mode;
  const char* shown;  // the one steering control left visible
};

// A class of its own, because deriving PanelsTest from the parameter interface would leave its
// plain TEST_F tests without a parameter.
class SteeringModeTest : public PanelsTest, public ::testing::WithParamInterface<SteeringCase> {};

TEST_P(SteeringModeTest, ShowsOnlyTheControlOfTheMode) {
  // The mode goes in through Load, since it must be set before the panels' first frame.
  Load(GetParam().mode);
  for (const char* control : {"Wheel", "Buttons", "Tilt"})
    EXPECT_EQ(Obj(std::string("/Canvas/Driving/Steering/") + control)->ownActive(),
              std::string(control) == GetParam().shown)
        << control;
}

// Cases print by name, so the test list reads the same from build to build.
void PrintTo(const SteeringCase& c, std::ostream* os) { *os << c.shown; }

// The names are plain letters already, so they can serve as test names without replacing
// characters.
INSTANTIATE_TEST_SUITE_P(Panels, SteeringModeTest,
                         ::testing::Values(SteeringCase{0, "Wheel"}, SteeringCase{1, "Buttons"},
                                           SteeringCase{2, "Tilt"}),
                         [](const auto& info) { return std::string(info.param.shown); });

TEST_F(PanelsTest, SteeringButtonsSteerWhileHeldAndTheGasWorksWithThem) {
  // Mode 1 shows the left and right buttons, which the presses below need.
  Load(1);
  Run("down", "/Canvas/Driving/Steering/Buttons/Right");
  Run("down", "/Canvas/Driving/Gas");  // a second thumb
  EXPECT_EQ(car_->steer, 1.0f);
  EXPECT_EQ(car_->throttle, 1.0f);
  // Lifting one thumb must end the steering only; the throttle stays until its own release.
  Run("up", "/Canvas/Driving/Steering/Buttons/Right");
  EXPECT_EQ(car_->steer, 0.0f);
  EXPECT_EQ(car_->throttle, 1.0f);
  Run("down", "/Canvas/Driving/Steering/Buttons/Left");
  EXPECT_EQ(car_->steer, -1.0f);
  Run("up", "/Canvas/Driving/Steering/Buttons/Left");
  Run("up", "/Canvas/Driving/Gas");
  EXPECT_EQ(car_->steer, 0.0f);
  EXPECT_EQ(car_->throttle, 0.0f);
}

// Worker and tank panels hold the walking and driving axes.
struct AxisCase {
  // Full path of the button. Its second part names the panel, which the test cuts out of it.
  const char* button;
  const char* axis;
  float held;
};

class AxisPanelTest : public PanelsTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(AxisPanelTest, HoldsTheAxisWhileHeld) {
  Load();
  const AxisCase& c = GetParam();
  // The search for the slash starts at 8, behind "/Canvas/". In "/Canvas/Worker/Pad/Up" it finds
  // index 14, which leaves "/Canvas/Worker".
  ShowOnly(std::string(c.button).substr(0, std::string(c.button).find('/', std::string("/Canvas/").size())));
  Run("down", c.button);
  // Ten frames without further input show that the axis is held and not merely pulsed by the
  // press.
  Frames(10);
  EXPECT_EQ(Input::ReadAxis(c.axis), c.held);
  Run("up", c.button);
  EXPECT_EQ(Input::ReadAxis(c.axis), 0.0f);
}

// Both panels write the same two axes, with up, forward and right positive.
const AxisCase kAxisCases[] = {
    {"/Canvas/Worker/Pad/Up", "Vertical", 1.0f},       {"/Canvas/Worker/Pad/Down", "Vertical", -1.0f},
    {"/Canvas/Worker/Pad/Left", "Horizontal", -1.0f},  {"/Canvas/Worker/Pad/Right", "Horizontal", 1.0f},
    {"/Canvas/Tank/Forward", "Vertical", 1.0f},        {"/Canvas/Tank/Back", "Vertical", -1.0f},
    {"/Canvas/Tank/Turn/Left", "Horizontal", -1.0f},   {"/Canvas/Tank/Turn/Right", "Horizontal", 1.0f},
};

// Cases print by name, so the test list reads the same from build to build.
void PrintTo(const AxisCase& c, std::ostream* os) { *os << c.button; }

INSTANTIATE_TEST_SUITE_P(Panels, AxisPanelTest, ::testing::ValuesIn(kAxisCases), [](const auto& info) {
  // Skips the 8 characters of "/Canvas/", then replaces what a test name may not contain:
  // "Worker/Pad/Up" becomes "Worker_Pad_Up". The cast matters because isalnum is undefined for
  // negative values.
  std::string n = info.param.button + std::string("/Canvas/").size();
  for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return n;
});

TEST_F(PanelsTest, HidingTheWorkerPanelStopsTheWorker) {
  Load();
  ShowOnly("/Canvas/Worker");
  Run("down", "/Canvas/Worker/Pad/Up");
  EXPECT_EQ(Input::ReadAxis("Vertical"), 1.0f);
  // As with the gas pedal, the axis must drop to zero through hiding alone, before the lift is
  // sent.
  Obj("/Canvas/Worker")->SetActive(false);
  Frames(1);
  EXPECT_EQ(Input::ReadAxis("Vertical"), 0.0f);
  Run("up", "/Canvas/Worker/Pad/Up");
}

}  // namespace
}  // namespace bw::test
