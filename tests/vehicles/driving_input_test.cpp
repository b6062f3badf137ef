// The driving panel's pedal, brake, gear and steering, as the machine's
// driver applies them in its physics steps; the steering options and the
// road roller's steered drum.
#include <gtest/gtest.h>

#include "flow/scene_controller.h"
#include "platform/drive/vehicle_controller.h"
#include "platform/drive/vehicle_standard_input.h"
#include "platform/drive/wheel.h"
#include "platform/hud/steering_wheel.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "tests/vehicles/vehicle_rig.h"
#include "vehicles/my_vehicle_ui_controller.h"
#include "vehicles/road_roller_steer.h"
#include "vehicles/steering_options.h"

namespace bw::test {
namespace {

// The fixture follows an input from the panel to the machine. A test builds the panel for one
// steering mode with MakePanel, calls the panel's methods as its buttons would, and runs a Step;
// the panel holds the values on input axes, and the standard input hands them to the car in the
// physics step. The steering options and roller tests build their own objects and leave the panel
// out.
class DrivingInputTest : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    scenes = Make("Scenes")->Attach<SceneController>();
    car = Make("Dumper")->Attach<VehicleController>();
  }
  void TearDown() override {
    // The tilt is kept by the input system, not by the panel, so it is put back to a reading with
    // no sideways part.
    if (InputSystem* in = InputSystem::Get()) in->SetTilt(Vec3(0.0f, -1.0f, 0.0f));
    // The pointer is still null in tests that never called MakePanel. Letting go clears the axes
    // the panel was holding.
    if (ui) ui->LetGo();
    VehicleTest::TearDown();
  }
  // One frame of exactly one physics step, where the driver applies the axes.
  void Step() { Frames(1, 0.02); }
  // The driving panel: steering controls in mode order, pedal, gear toggle.
  void MakePanel(int mode) {
    // The mode is written before the panel exists, because the panel chooses which steering
    // control to show when it starts.
    scenes->CurrentSteeringMode = mode;
    Build("CarUI", nullptr, [&](SceneObject* panel) {
      // The order of the children is the mode number: Wheel is 0, Buttons 1, Tilt 2. SteeringShown
      // lists them in the same order.
      SceneObject* steering = Make("Steering", panel);
      SceneObject* wheelUi = Make("Wheel", steering);
      // The panel is only given the parent of the rim. It has to find the SteeringWheel below it
      // by itself, which the first test checks.
      wheel = Make("Rim", wheelUi)->Attach<SteeringWheel>();
      // With a range of 90 degrees, an angle of 45 is half steer.
      wheel->maximumSteeringAngle = 90.0f;
      SceneObject* buttons = Make("Buttons", steering);
      Make("Tilt", steering);
      SceneObject* gear = Make("Gear", panel);
      input = panel->Attach<VehicleStandardInput>();
      input->target = car;
      ui = panel->Attach<MyVehicleUIController>();
      ui->SteeringWheelUI = wheelUi;
      ui->SteeringButtonsUI = buttons;
      ui->RaceUI = Make("Race", panel);
      ui->GearUI = gear;
      ui->ForwardGearUI = Make("Forward", gear);
      ui->ReverseGearUI = Make("Reverse", gear);
      // Reverse is on before the start, so the panel must turn it off itself to show forward gear
      // alone.
      ui->ReverseGearUI->SetActive(true);
    });
    Step();
  }
  // Reads each control's own flag, so the answer does not depend on whether a parent is hidden.
  std::vector<bool> SteeringShown() const {
    SceneObject* steering = ui->SteeringButtonsUI->parent();
    std::vector<bool> shown;
    for (int i = 0; i < steering->childCount(); ++i) shown.push_back(steering->child(i)->ownActive());
    return shown;
  }
  // Reads the car and not the axes: a value counts only once the driver has applied it.
  void ExpectInputs(float steer, float throttle, float brake, float handbrake) const {
    EXPECT_FLOAT_EQ(car->steer, steer);
    EXPECT_FLOAT_EQ(car->throttle, throttle);
    EXPECT_FLOAT_EQ(car->brake, brake);
    EXPECT_FLOAT_EQ(car->handbrake, handbrake);
  }

  SceneController* scenes = nullptr;
  VehicleController* car = nullptr;
  // This and the next two pointers are null until MakePanel runs.
  VehicleStandardInput* input = nullptr;
  MyVehicleUIController* ui = nullptr;
  SteeringWheel* wheel = nullptr;
};

TEST_F(DrivingInputTest, StartShowsTheModesControlAndForwardGear) {
  MakePanel(1);
  EXPECT_EQ(SteeringShown(), (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(ui->isForward);
  EXPECT_TRUE(ui->ForwardGearUI->ownActive());
  EXPECT_FALSE(ui->ReverseGearUI->ownActive());
  EXPECT_EQ(ui->steeringWheelScript, wheel);
}

TEST_F(DrivingInputTest, PedalFollowsTheGearAndReleasesTheHandbrake) {
  MakePanel(1);
  struct Case {
    bool forward;
    int pedal;
    float throttle;
  };
  // In reverse the pedal gives negative throttle, not brake. A pedal value of 0 is a release, and
  // it too must free the handbrake.
  const Case cases[] = {{true, 1, 1.0f}, {true, 0, 0.0f}, {false, 1, -1.0f}, {false, 0, 0.0f}};
  for (const Case& c : cases) {
    ui->isForward = c.forward;
    // The handbrake is set and stepped in before every case, so a 0 afterwards can only come from
    // the pedal call.
    ui->BrakeInput(true);
    Step();
    ui->ThrottleInput(c.pedal);
    // The press acts in the physics steps of the very frame it came in.
    Step();
    SCOPED_TRACE(std::string(c.forward ? "forward" : "reverse") + " pedal " + std::to_string(c.pedal));
    ExpectInputs(0.0f, c.throttle, 0.0f, 0.0f);
  }
}

TEST_F(DrivingInputTest, BrakeHoldsOnPressAndReleaseUntilThePedalWithItsPanelShown) {
  MakePanel(1);
  ui->ThrottleInput(1);
  ui->BrakeInput(true);
  Step();
  EXPECT_FLOAT_EQ(car->handbrake, 1.0f);
  ui->ThrottleInput(1);
  // The pedal call just before has freed the handbrake, so the 1 read below comes from this call:
  // BrakeInput holds the brake for false as well as for true.
  ui->BrakeInput(false);
  Step();
  EXPECT_FLOAT_EQ(car->handbrake, 1.0f);

  // With the pedal's object hidden a pedal call cannot drive: throttle goes to 0 although 1 is
  // passed and was held before, and the handbrake stays on.
  ui->RaceUI->SetActive(false);
  ui->ThrottleInput(1);
  Step();
  ExpectInputs(0.0f, 0.0f, 0.0f, 1.0f);

  ui->RaceUI->SetActive(true);
  ui->ThrottleInput(1);
  Step();
  ExpectInputs(0.0f, 1.0f, 0.0f, 0.0f);
}

TEST_F(DrivingInputTest, GearToggle) {
  MakePanel(1);
  struct Case {
    bool gearShown;
    bool before;
    bool after;
  };
  // A shown toggle flips the gear. A hidden one always ends in forward, even from reverse, so a
  // machine without the toggle cannot be stuck backing up.
  const Case cases[] = {{true, true, false}, {true, false, true}, {false, true, true}, {false, false, true}};
  for (const Case& c : cases) {
    ui->GearUI->SetActive(c.gearShown);
    ui->isForward = c.before;
    ui->ToggleGear();
    SCOPED_TRACE(std::string(c.gearShown ? "toggle shown, " : "toggle hidden, ") + (c.before ? "from forward" : "from reverse"));
    EXPECT_EQ(ui->isForward, c.after);
    EXPECT_EQ(ui->ForwardGearUI->ownActive(), c.after);
    EXPECT_EQ(ui->ReverseGearUI->ownActive(), !c.after);
  }
  // A held pedal keeps its sign until it is pressed again.
  ui->GearUI->SetActive(true);
  // The sign is fixed when the pedal is pressed: pressed in forward it stays 1 after the toggle,
  // and only the second press gives -1.
  ui->isForward = true;
  ui->ThrottleInput(1);
  ui->ToggleGear();
  Step();
  EXPECT_FLOAT_EQ(car->throttle, 1.0f);
  ui->ThrottleInput(1);
  Step();
  EXPECT_FLOAT_EQ(car->throttle, -1.0f);
}

TEST_F(DrivingInputTest, WheelModeSteersByTheWheelsShareOfItsRange) {
  MakePanel(0);
  // 45 of 90 degrees is a share of 0.5.
  wheel->angle = 45.0f;
  Frames(2, 0.02);
  EXPECT_NEAR(car->steer, 0.5f, 0.05f);  // the wheel springs back a little each frame
  // A hidden wheel steers straight, whatever angle it was left at.
  ui->SteeringWheelUI->SetActive(false);
  Frames(2, 0.02);
  EXPECT_FLOAT_EQ(car->steer, 0.0f);

  ui->SteeringWheelUI->SetActive(true);
  // The share would be 10 / 0 here, so the panel must not simply divide by the range.
  wheel->maximumSteeringAngle = 0.0f;  // a wheel that cannot turn steers straight
  wheel->angle = 10.0f;
  Frames(2, 0.02);
  EXPECT_FLOAT_EQ(car->steer, 0.0f);
}

TEST_F(DrivingInputTest, ButtonsModeKeepsTheButtonsValue) {
  MakePanel(1);
  ui->ButtonSteerInput(-1);
  Step();
  EXPECT_FLOAT_EQ(car->steer, -1.0f);
  // No further call is made in these steps: the value stays until the button sends 0, with no
  // springing back as the wheel has.
  Frames(3, 0.02);
  EXPECT_FLOAT_EQ(car->steer, -1.0f);
  ui->ButtonSteerInput(0);
  Step();
  EXPECT_FLOAT_EQ(car->steer, 0.0f);
}

// The panel passes the reading on as it is; the axis holds it to -1..1.
TEST_F(DrivingInputTest, TiltModeSteersByTheAccelerometerX) {
  ASSERT_NE(InputSystem::Get(), nullptr);
  MakePanel(2);
  // The sideways part becomes the steer unscaled, so 0.3 gives 0.3. The later -1.4 is beyond the
  // axis and arrives as -1.
  InputSystem::Get()->SetTilt(Vec3(0.3f, -0.9f, 0.0f));
  Frames(2, 0.02);
  EXPECT_NEAR(car->steer, 0.3f, 1e-5f);
  InputSystem::Get()->SetTilt(Vec3(-1.4f, -0.5f, 0.0f));
  Frames(2, 0.02);
  EXPECT_FLOAT_EQ(car->steer, -1.0f);
}

// The panel writes the controller in no case, its standard input enabled or
// not: what it holds reaches the machine only through its driver.
TEST_F(DrivingInputTest, ThePanelWritesOnlyTheAxesAndNothingWithoutATarget) {
  // Tilt mode lets steer, throttle and handbrake all hold something other than 0 at once, so a
  // direct write to any of the three would show.
  MakePanel(2);
  InputSystem::Get()->SetTilt(Vec3(0.6f, -0.8f, 0.0f));
  input->setEnabled(false);  // letting go resets steer, throttle and brake once
  ui->ThrottleInput(1);
  ui->BrakeInput(true);
  Frames(2, 0.02);
  ExpectInputs(0.0f, 0.0f, 0.0f, 0.0f);

  // None of the panel's methods is called again: the values it kept holding meanwhile reach the
  // car as soon as the driver is back.
  input->setEnabled(true);
  Frames(2, 0.02);
  ExpectInputs(0.6f, 1.0f, 0.0f, 1.0f);

  // The axes still hold the values from above. They are cleared first, so that zeros at the end
  // show that nothing new was written without a target.
  ui->LetGo();
  input->target = nullptr;
  InputSystem::Get()->SetTilt(Vec3(0.2f, -0.9f, 0.0f));
  ui->ThrottleInput(1);
  ui->BrakeInput(true);
  Frames(2, 0.02);
  EXPECT_FLOAT_EQ(Input::ReadAxis(input->steerAxis), 0.0f);
  EXPECT_FLOAT_EQ(Input::ReadAxis(input->throttleAxis), 0.0f);
  EXPECT_FLOAT_EQ(Input::ReadAxis(input->handbrakeAxis), 0.0f);
}

// ---- steering options -------------------------------------------------------

TEST_F(DrivingInputTest, OptionsMarkTheChoiceOnBothParentsAndAgainWhenShown) {
  SceneObject* marks = Make("Marks");
  SceneObject* gameplay = Make("GameplaySteering");
  for (int i = 0; i < 3; ++i) {
    Make("Mark" + std::to_string(i), marks);
    Make("Control" + std::to_string(i), gameplay);
  }
  auto shown = [](SceneObject* parent) {
    std::vector<bool> s;
    for (int i = 0; i < parent->childCount(); ++i) s.push_back(parent->child(i)->ownActive());
    return s;
  };
  SteeringOptions* options = nullptr;
  SceneObject* screen = Build("Settings", nullptr, [&](SceneObject* o) {
    // Both parents are assigned while the screen is being built, so that they are in place when
    // the options first mark the mode.
    options = o->Attach<SteeringOptions>();
    options->SteeringOptionsSelectedParent = marks;
    options->GP_SteeringModeParent = gameplay;
  });
  EXPECT_EQ(shown(marks), (std::vector<bool>{true, false, false}));  // mode 0 at start

  options->SetSteeringMode(2);
  EXPECT_EQ(scenes->CurrentSteeringMode, 2);
  EXPECT_EQ(shown(marks), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(shown(gameplay), (std::vector<bool>{false, false, true}));

  // A mark is switched on behind the screen's back while it is hidden. Showing the screen must
  // mark mode 2 afresh and turn that one off again.
  screen->SetActive(false);
  marks->child(0)->SetActive(true);
  screen->SetActive(true);
  EXPECT_EQ(shown(marks), (std::vector<bool>{false, false, true}));

  // The gameplay parent is optional: without it the marks still move to mode 1, while the controls
  // stay as mode 2 left them.
  options->GP_SteeringModeParent = nullptr;
  options->SetSteeringMode(1);
  EXPECT_EQ(shown(marks), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(shown(gameplay), (std::vector<bool>{false, false, true}));
}

// ---- road roller --------------------------------------------------------------

TEST_F(DrivingInputTest, RollerDrumTurnsWithTheThirdWheelKeepingItsTilt) {
  struct Case {
    int wheels;
    float expectedYaw;
  };
  // Four wheels include a third one, whose angle the drum takes. With two there is none to follow,
  // and the drum must stay at yaw 0.
  for (const Case& c : {Case{4, 20.0f}, Case{2, 0.0f}}) {
    VehicleController* roller = nullptr;
    SceneObject* drum = nullptr;
    SceneObject* root = Build("RoadRoller", nullptr, [&](SceneObject* o) {
      roller = o->Attach<VehicleController>();
      for (int i = 0; i < c.wheels; ++i) {
        Wheel* w = Make("Wheel" + std::to_string(i), o)->Attach<Wheel>();
        // Squares keep the wheels apart: 0, 5, 20 and 45 degrees, so a drum following the wrong
        // wheel fails.
        w->steerAngle = 5.0f * static_cast<float>(i * i);  // wheel 2: 20 degrees
        roller->wheels.push_back(w);
      }
      drum = Make("Drum", o);
      // The tilt about x must come through unchanged when the yaw is written.
      drum->setLocalEuler(Vec3(10.0f, 0.0f, 0.0f));
      drum->Attach<RoadRollerSteer>();
    });
    Frames(1);
    const Vec3 euler = drum->localEuler();
    EXPECT_NEAR(euler.x, 10.0f, 1e-3f) << c.wheels << " wheels";
    EXPECT_NEAR(euler.y, c.expectedYaw, 1e-3f) << c.wheels << " wheels";
    // Nobody assigned the controller, so the drum must have found it on the machine above it.
    EXPECT_EQ(drum->FindComponent<RoadRollerSteer>()->controller, roller);
    // The machine is removed, with a frame for that to take effect, before the next case builds
    // another of the same name.
    SceneObject::Destroy(root);
    Frames(1);
  }
}

}  // namespace
}  // namespace bw::test
