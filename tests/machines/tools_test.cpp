// Drill and cutter tools, felling trees against the real task sequencing,
// and the panel switches that reach the current machine.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "machines/arm_movement.h"
#include "machines/crane_operator.h"
#include "machines/tree_cutting_controller.h"
#include "platform/anim/animation.h"
#include "platform/anim/animation_clip.h"
#include "platform/core/field_codec.h"
#include "platform/core/time.h"
#include "platform/drive/vehicle_controller.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_body.h"
#include "tests/machines/machine_rig.h"

namespace bw::test {
namespace {

// The switches sit on a tool's root, while the motion shows lower down: the parent of armObject
// vibrates and armObject itself spins. Tests therefore read those two objects, never the root, to
// see whether the tool runs.
class ToolsTest : public MachineTest {
 protected:
  // A machine root with the tool at the end: Head (vibrates) / Tool (spins about y).
  ArmMovement* MakeTool(const std::string& name, SceneObject* parent = nullptr) {
    SceneObject* root = Make(name, parent);
    SceneObject* head = Make("Head", root);
    head->setLocalPosition(Vec3(0.2f, 0.1f, -0.65f));
    ArmMovement* tool = root->Attach<ArmMovement>();
    tool->armObject = Make("Tool", head);
    tool->coordinateAxis = CoordinateAxis::y;
    return tool;
  }
};

TEST_F(ToolsTest, EitherSwitchSpinsTheToolAndVibratesItsHead) {
  const struct {
    bool drilling, cutting;
  } cases[] = {{true, false}, {false, true}, {true, true}, {false, false}};
  // Head z frame by frame with the tool on: 0.05 forward of its starting -0.65 for two frames,
  // then back for two. Eight frames cover two full cycles and end at the starting offset.
  const float kVibration[] = {-0.60f, -0.60f, -0.65f, -0.65f, -0.60f, -0.60f, -0.65f, -0.65f};
  for (const auto& c : cases) {
    ArmMovement* tool = MakeTool("Machine");
    tool->isDrilling = c.drilling;
    tool->isCutting = c.cutting;
    SceneObject* head = tool->armObject->parent();
    const bool on = c.drilling || c.cutting;
    for (int frame = 0; frame < 8; ++frame) {
      Frames(1);
      EXPECT_NEAR(head->localPosition().z, on ? kVibration[frame] : -0.65f, 1e-4f)
          << c.drilling << c.cutting << " frame " << frame;
    }
    // Vibration may touch z only; x and y must still hold the offset MakeTool gave the head.
    EXPECT_NEAR(head->localPosition().x, 0.2f, 1e-6f);
    EXPECT_NEAR(head->localPosition().y, 0.1f, 1e-6f);
    // Eight frames at 5 degrees each make 40. The case with both switches on expects the same 40,
    // so two switches must not spin the tool twice as fast.
    EXPECT_NEAR(tool->armObject->localEuler().y, on ? 40.0f : 0.0f, 1e-3f) << c.drilling << c.cutting;
    // A new task starts with the tool off.
    tool->sceneObject()->SetActive(false);
    // The flags are read after the whole off and on cycle, so it does not matter to the test which
    // half clears them.
    tool->sceneObject()->SetActive(true);
    EXPECT_FALSE(tool->isDrilling || tool->isCutting);
    SceneObject::Destroy(tool->sceneObject());
  }
}

// The spin and the head's shake are made of 1/60 s steps: every frame step
// turns the tool as far in a second, the head stays in its band and ends a
// second where it does at 60 frames a second; a paused game keeps it still.
TEST_F(ToolsTest, TheToolSpinsAndShakesTheSamePerSecondAtAnyFrameStep) {
  const double steps[] = {1.0 / 20, 1.0 / 30, 1.0 / 60, 1.0 / 120};
  for (const double dt : steps) {
    const int perSecond = static_cast<int>(std::lround(1.0 / dt));
    ArmMovement* tool = MakeTool("Machine");
    tool->speed = 1.0f;
    tool->isDrilling = true;
    SceneObject* head = tool->armObject->parent();
    for (int frame = 0; frame < perSecond; ++frame) {
      Frames(1, dt);
      EXPECT_GE(head->localPosition().z, -0.7f - 1e-4f) << "1/" << perSecond << " frame " << frame;
      EXPECT_LE(head->localPosition().z, -0.6f + 1e-4f) << "1/" << perSecond << " frame " << frame;
    }
    EXPECT_NEAR(head->localPosition().z, -0.65f, 1e-4f) << "1/" << perSecond;
    EXPECT_NEAR(tool->armObject->localEuler().y, 60.0f, 1e-2f) << "1/" << perSecond;
    Clocks::setTimeScale(0.0f);
    Frames(10, dt);
    Clocks::setTimeScale(1.0f);
    EXPECT_NEAR(head->localPosition().z, -0.65f, 1e-4f) << "1/" << perSecond << ", paused";
    EXPECT_NEAR(tool->armObject->localEuler().y, 60.0f, 1e-2f) << "1/" << perSecond << ", paused";
    SceneObject::Destroy(tool->sceneObject());
  }
}

// The gameplay screen's switches act on the roster's current vehicle at
// the moment of the call, through the operations the panels bind by name.
TEST_F(ToolsTest, PanelSwitchesReachOnlyTheCurrentMachine) {
  MakeLevel({"CutterTask A"});
  PlayerController* roster = MakeRoster({PlayerName::LifterCrane, PlayerName::CutterCrane, PlayerName::Dumper});
  for (int i = 0; i < 2; ++i) {
    VehicleAt(roster, i)->Attach<CraneOperator>();
    VehicleAt(roster, i)->Attach<ArmMovement>();
  }
  Frames(1);
  auto* screen = dynamic_cast<GamplayUIController*>(DialogManager::instance->m_GamplayUIController);
  ASSERT_NE(screen, nullptr);
  auto call = [&](const char* op, bool value) {
    const OpInfo* info = screen->type().FindOp(op);
    ASSERT_NE(info, nullptr) << op;
    EXPECT_EQ(info->arg, ArgKind::Bool) << op;
    info->call(screen, OpArg{value});
  };
  auto crane = [&](int i) { return VehicleAt(roster, i)->FindComponent<CraneOperator>(); };
  auto tool = [&](int i) { return VehicleAt(roster, i)->FindComponent<ArmMovement>(); };

  roster->currentVehicleNo = 1;
  call("DrillSwitch", true);
  call("CraneSliderPressed", true);
  EXPECT_TRUE(tool(1)->isDrilling);
  EXPECT_TRUE(crane(1)->shouldRigidbodyFreeze);
  EXPECT_FALSE(tool(0)->isDrilling);
  EXPECT_FALSE(crane(0)->shouldRigidbodyFreeze);

  roster->currentVehicleNo = 0;
  call("CutterSwitch", true);
  call("DrillSwitch", false);
  EXPECT_TRUE(tool(0)->isCutting);
  EXPECT_TRUE(tool(1)->isDrilling) << "a switch stays on the machine it was set on";
  EXPECT_FALSE(tool(1)->isCutting);
  call("CraneSliderPressed", false);
  EXPECT_TRUE(crane(1)->shouldRigidbodyFreeze);

  roster->currentVehicleNo = 2;  // the dumper has neither component
  call("CutterSwitch", false);
  call("CraneSliderPressed", true);
  EXPECT_TRUE(tool(0)->isCutting);
  EXPECT_FALSE(crane(0)->shouldRigidbodyFreeze);
}

// The cutter crane against two trees, driven through the panel's cutter
// switch; contacts are handed to the cutter as its trigger would.
class TreeCuttingTest : public ToolsTest {
 protected:
  static constexpr double kFrame = 0.125;  // exact in binary, so seconds add up

  void SetUp() override {
    ToolsTest::SetUp();
    MakeSounds();
    MakeLevel({"CutterTask A", "CutterTask B"});
    screen = dynamic_cast<GamplayUIController*>(DialogManager::instance->m_GamplayUIController);
    Build("CutterBtn", screen->sceneObject(), [&](SceneObject* o) {
      button = o->Attach<Animation>();
      std::string error;
      button->clip = AnimationClip::Load(FixturePath("machines/anims/CutterPulse.json"), error);
      ASSERT_NE(button->clip, nullptr) << error;
      button->clips = {button->clip};
    });
    screen->cutterBtnAnim = button;
    PlayerController* roster = MakeRoster({PlayerName::CutterCrane});
    SceneObject* machine = VehicleAt(roster, 0);
    SceneObject* cutterObject = Make("Cutter", machine);
    cutterObject->Attach<BoxCollider>()->isTrigger = true;
    cutter = cutterObject->Attach<TreeCuttingController>();
    tool = machine->Attach<ArmMovement>();
    tool->armObject = Make("Blade", Make("Head", machine));
    roster->SetVehicle(PlayerName::CutterCrane);
    first = MakeTree("TreeA", Vec3(10, 0, 0));
    second = MakeTree("TreeB", Vec3(-10, 0, 0));
    Frames(1);
    ASSERT_EQ(CurrentTask(), "CutterTask A");
  }

  // A tree: its contact collider, the trunk at child 1, a crown.
  SceneObject* MakeTree(const std::string& name, const Vec3& at) {
    SceneObject* tree = Make(name);
    tree->setPosition(at);
    for (const char* part : {"Reach", "Trunk", "Crown"}) {
      SceneObject* o = Make(part, tree);
      o->setLayer(Layer("Trees"));
      o->Attach<BoxCollider>()->isTrigger = std::string(part) == "Reach";
    }
    tree->child(1)->setLocalPosition(Vec3(0, 2, 0));
    return tree;
  }
  void Touch(SceneObject* tree) { cutter->OnTriggerBegin(tree->child(0)->FindComponent<Collider>()); }
  void Leave(SceneObject* tree) { cutter->OnTriggerEnd(tree->child(0)->FindComponent<Collider>()); }
  void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5), kFrame); }
  static PhysicsBody* Fallen(SceneObject* tree) { return tree->child(1)->FindComponent<PhysicsBody>(); }
  void CutterSwitch(bool on) { screen->CutterSwitch(on); }

  GamplayUIController* screen = nullptr;
  Animation* button = nullptr;
  TreeCuttingController* cutter = nullptr;
  ArmMovement* tool = nullptr;
  SceneObject* first = nullptr;
  SceneObject* second = nullptr;
};

TEST_F(TreeCuttingTest, CuttingTimeGathersOnlyWithTheSwitchOnAndSurvivesLeavingTheTree) {
  Touch(first);
  EXPECT_TRUE(button->isPlaying()) << "the cutter button pulses at a tree";
  Seconds(4);
  EXPECT_EQ(Fallen(first), nullptr) << "time gathered with the cutter off";
  EXPECT_FALSE(CutterSoundPlaying());

  CutterSwitch(true);
  Seconds(2);
  EXPECT_TRUE(CutterSoundPlaying());
  Leave(first);
  EXPECT_FALSE(button->isPlaying());
  EXPECT_EQ(button->sceneObject()->localScale(), Vec3(1.0f));
  Seconds(3);
  EXPECT_EQ(Fallen(first), nullptr) << "time gathered away from the tree";

  Touch(first);
  Seconds(0.5);
  EXPECT_EQ(Fallen(first), nullptr);
  Seconds(1.25);
  ASSERT_NE(Fallen(first), nullptr) << "the first two seconds were lost";
  EXPECT_FALSE(Fallen(first)->kinematic);

  CutterSwitch(false);
  Frames(1, kFrame);
  EXPECT_FALSE(CutterSoundPlaying());
}

TEST_F(TreeCuttingTest, FelledTreeSettlesAfterFourSecondsAndTheTaskEndsOneSecondLater) {
  CutterSwitch(true);
  Touch(first);
  for (int frame = 0; frame < 40 && !Fallen(first); ++frame) Frames(1, kFrame);
  ASSERT_NE(Fallen(first), nullptr);
  Leave(first);  // leaving while the tree falls changes nothing
  Seconds(3.75);
  EXPECT_FALSE(Fallen(first)->kinematic);
  Seconds(0.5);
  EXPECT_TRUE(Fallen(first)->kinematic);
  EXPECT_FALSE(first->child(1)->FindComponent<Collider>()->enabled());
  for (int i = 0; i < first->childCount(); ++i) EXPECT_EQ(first->child(i)->layer(), Layer("Default")) << i;
  EXPECT_FALSE(BlinkShown());
  Seconds(1);
  EXPECT_TRUE(BlinkShown()) << "the task did not end five seconds after the fall";

  // A settled tree no longer counts as one.
  Touch(first);
  EXPECT_FALSE(button->isPlaying());

  // The next tree takes its own full cutting time.
  Touch(second);
  Seconds(2.5);
  EXPECT_EQ(Fallen(second), nullptr);
  Seconds(1);
  EXPECT_NE(Fallen(second), nullptr);
}

TEST_F(TreeCuttingTest, ATreeReachedWhileOneSettlesIsCutNextAndTheFelledOneStillSettles) {
  CutterSwitch(true);
  Touch(first);
  for (int frame = 0; frame < 40 && !Fallen(first); ++frame) Frames(1, kFrame);
  ASSERT_NE(Fallen(first), nullptr);
  Seconds(1);
  Touch(second);
  Seconds(3.5);
  EXPECT_TRUE(Fallen(first)->kinematic) << "the felled tree was left falling";
  EXPECT_EQ(first->child(1)->layer(), Layer("Default"));
  EXPECT_EQ(Fallen(second), nullptr) << "the second tree fell without cutting";
  Seconds(1);
  EXPECT_TRUE(BlinkShown()) << "the task still ends";
  Seconds(1.25);
  EXPECT_EQ(Fallen(second), nullptr) << "cut in less than its cutting time";
  Seconds(1);
  EXPECT_NE(Fallen(second), nullptr) << "the tree still at the disc was not cut next";
}

// The disc is only a trigger, so a machine driven on would carry it through
// the trunk; while it cuts, the machine it is mounted on is held from going
// on forwards, and may back away.
TEST_F(TreeCuttingTest, TheCuttingDiscHoldsItsMachineFromDrivingOn) {
  SceneObject* machine = cutter->sceneObject()->parent();
  PhysicsBody* body = machine->Attach<PhysicsBody>();
  body->useGravity = false;
  VehicleController* drive = machine->Attach<VehicleController>();
  Frames(1, kFrame);
  struct Case {
    const char* what;
    bool switchOn;
    float throttle;
    float expectThrottle;
    float expectBrake;
  };
  const Case cases[] = {
      {"switch off: no bite", false, 1.0f, 1.0f, 0.0f},
      {"cutting, pressing on", true, 1.0f, 0.0f, 1.0f},
      {"cutting, backing away", true, -1.0f, -1.0f, 0.0f},
  };
  Touch(first);
  for (const Case& c : cases) {
    CutterSwitch(c.switchOn);
    Frames(1, kFrame);
    drive->throttle = c.throttle;  // as the machine's driver sets it
    drive->brake = 0.0f;
    body->setVelocity(machine->forward() * 3.0f + Vec3(1, 0, 0));
    Frames(1, kFrame);
    EXPECT_EQ(drive->holdForward, c.switchOn) << c.what;
    EXPECT_EQ(drive->applied().throttle, c.expectThrottle) << c.what;
    EXPECT_EQ(drive->applied().brake, c.expectBrake) << c.what;
    if (c.switchOn) {
      EXPECT_LE(glm::dot(body->velocity(), machine->forward()), 0.01f) << c.what;
    }
  }
  // Off the trunk, or with the cutter gone, the machine drives on again.
  Leave(first);
  Frames(1, kFrame);
  EXPECT_FALSE(drive->holdForward) << "held after the disc left the tree";
  Touch(first);
  Frames(1, kFrame);
  ASSERT_TRUE(drive->holdForward);
  cutter->sceneObject()->SetActive(false);
  EXPECT_FALSE(drive->holdForward) << "held by a cutter that is gone";
}

}  // namespace
}  // namespace bw::test
