// The arm panels as the game ships them: each lever, dragged by a finger,
// moves exactly its own named arm axis, in the direction its arrows show,
// and lets go of it when released or when its panel is hidden under the
// finger. The keys work the same levers, slot by slot from the left, as a
// finger held on them would.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/anim/animation.h"
#include "platform/audio/audio_source.h"
#include "platform/core/field_codec.h"
#include "platform/core/object.h"
#include "platform/input/input.h"
#include "platform/render/window_input.h"
#include "platform/ui/binding.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_system.h"
#include "sound/sound_manager.h"
#include "tests/support/engine_fixture.h"
#include "vehicles/gamplay_ui_controller.h"
#include "vehicles/player_ui_controller.h"

namespace bw::test {
namespace {

// Stands in for the crane's binding on a lever's press and release.
class LeverPressCounter : public Component {
  BW_COMPONENT(LeverPressCounter)
 public:
  int presses = 0, releases = 0;
  void Pressed(bool down) { ++(down ? presses : releases); }
};
BW_REGISTER_COMPONENT(LeverPressCounter)
void LeverPressCounter::Describe(TypeBuilder<LeverPressCounter>& r) { r.op("Pressed", &LeverPressCounter::Pressed); }

struct LeverCase {
  const char* machine;  // under /Machines, carrying the panels it shows
  const char* panel;    // under /Canvas/Gameplay/Panels
  const char* lever;
  const char* axis;
  int slot;  // which key pair works it: the levers from the left, 1 first
};

const LeverCase kLevers[] = {
    {"ScoopTank", "ScoopUI", "Swing", "ScoopSwing", 1},
    {"ScoopTank", "ScoopUI", "Boom", "ScoopBoom", 2},
    {"ScoopTank", "ScoopUI", "Arm", "ScoopArm", 3},
    {"ScoopTank", "ScoopUI", "Bucket", "ScoopBucket", 4},
    {"LifterCrane", "LifterUI", "Swing", "LifterSwing", 1},
    {"LifterCrane", "LifterUI", "Boom", "LifterBoom", 2},
    {"LifterCrane", "LifterUI", "Telescope", "LifterTelescope", 3},
    {"LifterCrane", "LifterUI", "Rope", "LifterRope", 4},
    {"CutterCrane", "CutterUI", "Swing", "CutterSwing", 1},
    {"CutterCrane", "CutterUI", "Boom", "CutterBoom", 2},
    {"CutterCrane", "CutterUI", "Arm", "CutterArm", 3},
    {"ForkLifter", "ForkLifterUI", "Lift", "ForkLift", 1},
    {"ForkLifter", "ForkLifterUI", "Tilt", "ForkTilt", 2},
    {"StandLifter", "StandLifterUI", "Lift", "StandLift", 1},
    {"StandLifter", "StandLifterUI", "Reach", "StandReach", 2},
};

class ArmPanelsTest : public EngineTest {
 protected:
  void SetUp() override {
    StartEngine(FixturePath("panels2"));
    ASSERT_TRUE(engine().LoadProject());
    ASSERT_TRUE(engine().LoadSceneNow(0));
    Frames(2);
  }
  static SceneObject* Obj(const std::string& path) { return SceneObject::FindPath(path, true); }

  // Shows a machine's driving and arm panels, as the roster does when it becomes current.
  void Show(const std::string& machine) {
    auto* panels = Obj("/Machines/" + machine)->FindComponent<PlayerUIController>();
    panels->DeactivateAllUI();
    panels->ActivatePlayerUI();
    panels->ActivateCraneUI();
    Frames(1);
  }
  static Slider* LeverSlider(const LeverCase& c) {
    SceneObject* o = Obj(std::string("/Canvas/Gameplay/Panels/") + c.panel + "/" + c.lever + "/Slider");
    return o ? o->FindComponent<Slider>() : nullptr;
  }
  // A point of the slider's rect in screen pixels: `along` 0 at its low end, 1 at its high end.
  static Vec2 AlongSlider(const Slider* s, float along) {
    const UiNode* n = s->node();
    const bool vertical = s->direction == SliderDirection::BottomToTop;
    Vec2 local = (n->min + n->max) * 0.5f;
    if (vertical) local.y = n->min.y + (n->max.y - n->min.y) * along;
    else local.x = n->min.x + (n->max.x - n->min.x) * along;
    const glm::vec3 p = n->toScreen * glm::vec3(local, 1.0f);
    return Vec2(p.x, p.y);
  }
  void Drag(const Slider* s, float along) {
    UiSystem::Get()->PointerDown(0, AlongSlider(s, 0.5f));
    Frames(1);
    MoveTo(AlongSlider(s, along));
  }
  void MoveTo(const Vec2& screen) {
    finger_ = screen;
    UiSystem::Get()->PointerMove(0, finger_);
    Frames(1);
  }
  // Lifts the finger where it is (the lever may be hidden by then).
  void Lift() {
    UiSystem::Get()->PointerUp(0, finger_);
    Frames(1);
  }

  // A key on the keyboard, by its place ("R"), as the window hands it over.
  static void Key(const char* name, bool down) {
    const int code = KeyCodeNamed(name);
    ASSERT_NE(code, 0) << name;
    DispatchWindowEvent(WindowEvent::Key(MakeKeyInput(down ? KeyAction::Down : KeyAction::Up, code, 0)));
  }
  // The key pair of a lever slot: {pushes it up or right, pushes it down or left}.
  static std::pair<const char*, const char*> SlotKeys(int slot) {
    static const std::pair<const char*, const char*> kPairs[] = {{"L", "J"}, {"I", "K"}, {"O", "U"}, {"R", "F"}};
    return kPairs[slot - 1];
  }
  static void ExpectOthersStill(const LeverCase& c) {
    for (const LeverCase& other : kLevers) {
      if (std::string(other.axis) == c.axis) continue;
      EXPECT_EQ(Input::ReadVirtualAxis(other.axis), 0.0f) << other.axis;
    }
  }

  Vec2 finger_{0.0f};
};

TEST_F(ArmPanelsTest, EachLeverDrivesOnlyItsOwnAxisAndReturnsToZero) {
  for (const LeverCase& c : kLevers) {
    SCOPED_TRACE(std::string(c.panel) + "/" + c.lever);
    Show(c.machine);
    Slider* lever = LeverSlider(c);
    ASSERT_NE(lever, nullptr);
    ASSERT_TRUE(lever->enabledAndActive());

    Drag(lever, 0.75f);  // halfway from the centre toward the up or right arrow
    EXPECT_NEAR(Input::ReadVirtualAxis(c.axis), 0.5f, 0.02f);
    for (const LeverCase& other : kLevers) {
      if (std::string(other.axis) == c.axis) continue;
      EXPECT_EQ(Input::ReadVirtualAxis(other.axis), 0.0f) << other.axis;
    }

    MoveTo(AlongSlider(lever, 0.0f));
    EXPECT_NEAR(Input::ReadVirtualAxis(c.axis), -1.0f, 0.02f);
    Lift();
    EXPECT_EQ(Input::ReadVirtualAxis(c.axis), 0.0f);
    EXPECT_EQ(lever->value, 0.0f);
  }
}

TEST_F(ArmPanelsTest, HidingThePanelUnderAHeldLeverLetsGoOfTheArm) {
  const LeverCase& boom = kLevers[1];
  Show(boom.machine);
  Slider* lever = LeverSlider(boom);
  ASSERT_NE(lever, nullptr);
  Drag(lever, 1.0f);
  ASSERT_NEAR(Input::ReadVirtualAxis(boom.axis), 1.0f, 0.02f);

  Show("Dumper");  // the task moves on to another machine while the finger is down
  EXPECT_EQ(Input::ReadVirtualAxis(boom.axis), 0.0f);
  Lift();
  Show(boom.machine);
  EXPECT_EQ(Input::ReadVirtualAxis(boom.axis), 0.0f);

  // The same with the lever's key held down.
  const char* up = SlotKeys(boom.slot).first;
  Key(up, true);
  Frames(20);
  ASSERT_FLOAT_EQ(Input::ReadVirtualAxis(boom.axis), 1.0f);
  Show("Dumper");
  EXPECT_EQ(Input::ReadVirtualAxis(boom.axis), 0.0f);
  Frames(5);
  EXPECT_EQ(Input::ReadVirtualAxis(boom.axis), 0.0f) << "a hidden lever answers no keys";
  Key(up, false);
  Show(boom.machine);
  EXPECT_EQ(Input::ReadVirtualAxis(boom.axis), 0.0f);
}

TEST_F(ArmPanelsTest, EachLeverSlotAnswersItsKeyPairAsAHeldFinger) {
  for (const LeverCase& c : kLevers) {
    SCOPED_TRACE(std::string(c.panel) + "/" + c.lever);
    Show(c.machine);
    Slider* lever = LeverSlider(c);
    ASSERT_NE(lever, nullptr);
    const auto [up, down] = SlotKeys(c.slot);

    Key(up, true);
    Frames(1);
    EXPECT_GT(lever->value, 0.0f);
    EXPECT_LT(lever->value, 0.5f) << "the handle runs out under a held key, it does not jump";
    EXPECT_FLOAT_EQ(Input::ReadVirtualAxis(c.axis), lever->value) << "the arm follows the widget";
    Frames(20);
    EXPECT_FLOAT_EQ(lever->value, 1.0f);
    EXPECT_FLOAT_EQ(Input::ReadVirtualAxis(c.axis), 1.0f);
    ExpectOthersStill(c);
    Key(up, false);
    Frames(1);
    EXPECT_EQ(lever->value, 0.0f) << "let go, the lever springs back";
    EXPECT_EQ(Input::ReadVirtualAxis(c.axis), 0.0f);

    Key(down, true);
    Frames(20);
    EXPECT_FLOAT_EQ(Input::ReadVirtualAxis(c.axis), -1.0f);
    ExpectOthersStill(c);
    Key(down, false);
    Frames(1);
    EXPECT_EQ(Input::ReadVirtualAxis(c.axis), 0.0f);
  }
}

TEST_F(ArmPanelsTest, AFingerOnTheLeverWinsOverItsKeysWhileItHolds) {
  const LeverCase& boom = kLevers[1];
  Show(boom.machine);
  Slider* lever = LeverSlider(boom);
  ASSERT_NE(lever, nullptr);
  const auto [up, down] = SlotKeys(boom.slot);

  // Keys first, then a finger: the finger drives.
  Key(down, true);
  Frames(20);
  ASSERT_FLOAT_EQ(Input::ReadVirtualAxis(boom.axis), -1.0f);
  Drag(lever, 0.75f);
  Frames(10);
  EXPECT_NEAR(Input::ReadVirtualAxis(boom.axis), 0.5f, 0.02f);

  // The finger lets go with the key still held: the key takes the lever again.
  Lift();
  Frames(20);
  EXPECT_FLOAT_EQ(Input::ReadVirtualAxis(boom.axis), -1.0f);
  Key(down, false);
  Frames(1);
  EXPECT_EQ(Input::ReadVirtualAxis(boom.axis), 0.0f);

  // A finger first, then a key: the finger keeps it.
  Drag(lever, 0.75f);
  Key(up, true);
  Frames(20);
  EXPECT_NEAR(Input::ReadVirtualAxis(boom.axis), 0.5f, 0.02f);
  Key(up, false);
  Lift();
  EXPECT_EQ(Input::ReadVirtualAxis(boom.axis), 0.0f);
}

// The crane hears the keys' hold of a lever as a finger's: one press when
// they take it and one release when they let go, none while a finger has it.
TEST_F(ArmPanelsTest, TheKeysPressAndReleaseTheLeverAsAFingerDoes) {
  const LeverCase& boom = kLevers[1];
  Show(boom.machine);
  Slider* lever = LeverSlider(boom);
  ASSERT_NE(lever, nullptr);
  auto* counter = SceneObject::Create("Crane")->Attach<LeverPressCounter>();
  for (const bool down : {true, false}) {
    UiBinding b;
    b.target.reset(counter->sceneObject());
    b.type = &LeverPressCounter::StaticType();
    b.op = b.type->FindOp("Pressed");
    b.arg = down;
    (down ? lever->onPointerDown : lever->onPointerUp).push_back(b);
  }
  auto expectCounts = [&](int presses, int releases, const char* when) {
    EXPECT_EQ(counter->presses, presses) << when;
    EXPECT_EQ(counter->releases, releases) << when;
  };
  const auto [up, down] = SlotKeys(boom.slot);
  Key(up, true);
  Frames(10);
  expectCounts(1, 0, "a key held");
  Key(up, false);
  Frames(2);
  expectCounts(1, 1, "the key let go");

  Drag(lever, 0.75f);
  Key(down, true);
  Frames(5);
  expectCounts(2, 1, "a key under a finger");
  Key(down, false);
  Lift();
  Frames(2);
  expectCounts(2, 2, "the finger lifted");
  EXPECT_EQ(lever->value, 0.0f);
}

TEST_F(ArmPanelsTest, TheSwitchKeyFlipsTheCutterDiscOncePerPress) {
  Show("CutterCrane");
  auto* disc = Obj("/Canvas/Gameplay/Panels/CutterUI/Cutter")->FindComponent<Toggle>();
  auto* drill = Obj("/Canvas/Gameplay/Panels/CutterUI/Drill")->FindComponent<Toggle>();
  ASSERT_NE(disc, nullptr);
  ASSERT_FALSE(disc->isOn);
  Key("X", true);
  Frames(10);  // held: one flip, not one a frame
  Key("X", false);
  Frames(1);
  EXPECT_TRUE(disc->isOn);
  EXPECT_FALSE(drill->isOn);

  // With the cutter's panel hidden the key flips nothing.
  Show("ScoopTank");
  Key("X", true);
  Frames(1);
  Key("X", false);
  Frames(1);
  Show("CutterCrane");
  EXPECT_TRUE(disc->isOn);

  Key("X", true);
  Frames(1);
  Key("X", false);
  Frames(1);
  EXPECT_FALSE(disc->isOn);
}

TEST_F(ArmPanelsTest, TheHornSoundsAtTheSoundManagersVolume) {
  const std::pair<const char*, const char*> horns[] = {{"Dumper", "DumperUI"}, {"RoadRoller", "RoadRollerUI"}};
  for (const auto& [machine, panel] : horns) {
    SCOPED_TRACE(panel);
    Show(machine);
    SceneObject* horn = Obj(std::string("/Canvas/Gameplay/Panels/") + panel + "/Horn");
    auto* sound = horn->FindInChildren<AudioSource>();
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(SoundManager::instance->VerifySoundSourceExists(sound)) << "muting sounds must silence the horn";
    EXPECT_FALSE(sound->isPlaying());
    const Vec2 centre = horn->FindComponent<Button>()->node()->ScreenCentre();
    UiSystem::Get()->PointerDown(0, centre);
    UiSystem::Get()->PointerUp(0, centre);
    Frames(1);
    EXPECT_TRUE(sound->isPlaying());
  }
}

TEST_F(ArmPanelsTest, TheCutterButtonPulsesWhileItsAnimationPlays) {
  Show("CutterCrane");
  SceneObject* button = Obj("/Canvas/Gameplay/Panels/CutterUI/Cutter");
  Animation* pulse = Obj("/Canvas/Gameplay")->FindComponent<GamplayUIController>()->cutterBtnAnim;
  ASSERT_NE(pulse, nullptr);
  EXPECT_EQ(pulse->sceneObject(), button);
  Frames(10);
  EXPECT_FLOAT_EQ(button->localScale().x, 1.0f) << "still until a tree is in reach";

  ASSERT_TRUE(pulse->Play());
  float largest = 1.0f;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    largest = std::max(largest, button->localScale().x);
  }
  EXPECT_GT(largest, 1.1f);
  EXPECT_TRUE(pulse->isPlaying()) << "it keeps pulsing while the tree stays in reach";
}

}  // namespace
}  // namespace bw::test
