#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "tests/support/engine_fixture.h"
#include "platform/core/window_event.h"
#include "platform/core/script_hooks.h"
#include "platform/input/input.h"
#include "platform/render/window_input.h"

namespace bw {
namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = std::make_unique<Engine>(test::HeadlessOptions(BW_TEST_FIXTURES "/input", dirs_.Fresh()));
  }
  void TearDown() override { engine.reset(); }

  // What the window's event pump hands on; keys and controls by name.
  static void Key(const char* name, bool down) {
    const int code = KeyCodeNamed(name);
    ASSERT_NE(code, 0) << name;
    DispatchWindowEvent(WindowEvent::Key(MakeKeyInput(down ? KeyAction::Down : KeyAction::Up, code, 0)));
  }
  static void Button(const char* name, bool down) {
    ASSERT_GE(PadButtonNamed(name), 0) << name;
    DispatchWindowEvent(WindowEvent::PadButton(PadButtonNamed(name), down));
  }
  static void Stick(const char* name, float value) {
    ASSERT_GE(PadAxisNamed(name), 0) << name;
    DispatchWindowEvent(WindowEvent::PadAxis(PadAxisNamed(name), static_cast<int>(value * 32767.0f)));
  }
  void Frame() { engine->Frame(1.0 / 60.0); }
  static bool Run(const char* command, std::vector<std::string> args) {
    std::string error;
    const ScriptCommand* c = ScriptHooks::FindCommand(command);
    return c && (*c)(args, error);
  }

  test::TempDirs dirs_;  // outlives the engine
  std::unique_ptr<Engine> engine;
};

TEST_F(InputTest, AxesCombineVirtualKeysAndSticks) {
  EXPECT_EQ(Input::ReadAxis("Horizontal"), 0.0f);
  EXPECT_EQ(Input::ReadAxis("NoSuchAxis"), 0.0f);
  Input::SetVirtualAxis("Horizontal", 0.4f);
  EXPECT_FLOAT_EQ(Input::ReadAxis("Horizontal"), 0.4f);
  Key("A", true);  // the stronger input wins
  EXPECT_FLOAT_EQ(Input::ReadAxis("Horizontal"), -1.0f);
  Key("A", false);
  Key("Right", true);
  EXPECT_FLOAT_EQ(Input::ReadAxis("Horizontal"), 1.0f);
  Key("Left", true);  // both ways at once cancel out
  EXPECT_FLOAT_EQ(Input::ReadAxis("Horizontal"), 0.4f);
  Key("Left", false);
  Key("Right", false);
  Input::SetVirtualAxis("Horizontal", 0.0f);
  Stick("lefty", 0.1f);  // inside the dead zone
  EXPECT_EQ(Input::ReadAxis("Vertical"), 0.0f);
  Stick("lefty", -0.8f);  // stick pushed up reads positive
  EXPECT_NEAR(Input::ReadAxis("Vertical"), 0.8f, 1e-3f);
  Key("W", true);
  EXPECT_FLOAT_EQ(Input::ReadAxis("Vertical"), 1.0f);
  // Names that only sliders feed (crane arms) work without bindings.
  Input::SetVirtualAxis("Boom", 3.0f);
  EXPECT_FLOAT_EQ(Input::ReadAxis("Boom"), 1.0f);
}

// The crane arms on the gamepad, as the game binds them: the d-pad holds
// the arm full one way or the other, the right stick moves the boom part way,
// and the on-screen levers still work beside them.
TEST_F(InputTest, PadButtonsAndTheRightStickWorkTheArms) {
  struct Case {
    const char* name;
    const char* axis;
    std::vector<const char*> held;
    float stick;  // righty, pushed up negative
    float lever;  // the on-screen lever of the same axis
    float expected;
  };
  const Case cases[] = {
      {"nothing held", "ScoopArm", {}, 0.0f, 0.0f, 0.0f},
      {"d-pad up", "ScoopArm", {"dpup"}, 0.0f, 0.0f, 1.0f},
      {"d-pad down", "ScoopArm", {"dpdown"}, 0.0f, 0.0f, -1.0f},
      {"both at once cancel out", "ScoopArm", {"dpup", "dpdown"}, 0.0f, 0.0f, 0.0f},
      {"a lever beside the d-pad: the stronger wins", "ScoopArm", {"dpdown"}, 0.0f, 0.5f, -1.0f},
      {"the shoulders work the bucket", "ScoopBucket", {"rightshoulder"}, 0.0f, 0.0f, 1.0f},
      {"the stick pushed up half way", "ScoopBoom", {}, -0.5f, 0.0f, 0.5f},
      {"a lever beats a weaker stick", "ScoopBoom", {}, 0.3f, 0.7f, 0.7f},
      {"a button bound elsewhere moves nothing", "ScoopBoom", {"dpup"}, 0.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    for (const char* b : c.held) Button(b, true);
    Stick("righty", c.stick);
    Input::SetVirtualAxis(c.axis, c.lever);
    EXPECT_NEAR(Input::ReadAxis(c.axis), c.expected, 1e-3f) << c.name;
    for (const char* b : c.held) Button(b, false);
    Stick("righty", 0.0f);
    Input::SetVirtualAxis(c.axis, 0.0f);
    EXPECT_EQ(Input::ReadAxis(c.axis), 0.0f) << c.name << ": let go";
  }
}

// The game's steering axis ("Steer": 0.5 s out to full, 0.15 s back) moves
// by the second, not by the frame: a tap steers a little, a hold steadily,
// a release straightens quickly, a switch of sides returns first; the same
// at 60, 30 and 20 frames a second. A stick still reads where it stands.
TEST_F(InputTest, KeyTimesMoveAnAxisPerSecondAtEveryFrameRate) {
  struct Step {
    const char* what;
    void (*press)();
    double seconds;
    float expected;
  };
  const Step steps[] = {
      {"a tap's worth", [] { Key("Left", true); }, 0.1, -0.2f},
      {"held on", [] {}, 0.2, -0.6f},
      {"full, and no further", [] {}, 0.4, -1.0f},
      {"let go", [] { Key("Left", false); }, 0.1, -1.0f + 0.1f / 0.15f},
      {"straight", [] {}, 0.1, 0.0f},
      {"the other key, its share", [] { Key("Right", true); }, 0.2, 0.4f},
      {"the other side: back, then out", [] { Key("Right", false); Key("Left", true); }, 0.1, -(0.1f - 0.06f) / 0.5f},
      {"let go again", [] { Key("Left", false); }, 0.3, 0.0f},
  };
  for (const double dt : {1.0 / 60.0, 1.0 / 30.0, 1.0 / 20.0}) {
    for (const Step& s : steps) {
      s.press();
      for (int i = 0; i < static_cast<int>(std::lround(s.seconds / dt)); ++i) engine->Frame(dt);
      EXPECT_NEAR(Input::ReadAxis("Steer"), s.expected, 1e-3f) << s.what << " at " << 1.0 / dt << " frames a second";
    }
  }
  Stick("leftx", 0.6f);
  EXPECT_NEAR(Input::ReadAxis("Steer"), 0.6f, 1e-3f) << "a stick reads at once";
  Stick("leftx", 0.0f);
}

TEST_F(InputTest, KeysReportPressAndReleaseInTheFrameTheyHappen) {
  struct Case {
    const char* label;
    void (*press)(bool down);
  } cases[] = {
      {"Escape", [](bool d) { Key("Escape", d); }},
      {"Android back", [](bool d) { Key("AC Back", d); }},
      {"gamepad B", [](bool d) { Button("b", d); }},
      {"on-screen", [](bool d) { Input::SetVirtualKey("Back", d); }},
  };
  for (const Case& c : cases) {
    c.press(true);
    Frame();
    EXPECT_TRUE(Input::KeyPressed("Back")) << c.label;
    EXPECT_TRUE(Input::KeyHeld("Back")) << c.label;
    Frame();
    EXPECT_FALSE(Input::KeyPressed("Back")) << c.label;
    EXPECT_TRUE(Input::KeyHeld("Back")) << c.label;
    c.press(false);
    Frame();
    EXPECT_TRUE(Input::KeyReleased("Back")) << c.label;
    EXPECT_FALSE(Input::KeyHeld("Back")) << c.label;
    Frame();
    EXPECT_FALSE(Input::KeyReleased("Back")) << c.label;
  }
  // Down and up between two frames: the frame still sees the press.
  Key("C", true);
  Key("C", false);
  Frame();
  EXPECT_TRUE(Input::KeyPressed("C"));
  Frame();
  EXPECT_TRUE(Input::KeyReleased("C"));
  EXPECT_FALSE(Input::KeyPressed("Back"));
}

TEST_F(InputTest, ScriptedKeysTapForExactlyOneFrame) {
  ASSERT_TRUE(Run("key", {"C", "tap"}));
  Frame();
  EXPECT_TRUE(Input::KeyPressed("C"));
  Frame();
  EXPECT_TRUE(Input::KeyReleased("C"));
  EXPECT_FALSE(Input::KeyHeld("C"));
  EXPECT_FALSE(Run("key", {"C", "sideways"}));
  EXPECT_FALSE(Run("axis", {"Horizontal", "lots"}));
}

TEST_F(InputTest, TheAccelerometerFallsBackToContentAxesAndFollowsTilt) {
  EXPECT_EQ(Input::acceleration(), Vec3(0, -1, 0));  // upright, from input.json's rest
  Key("E", true);                          // the fallback's tilt key
  EXPECT_EQ(Input::acceleration(), Vec3(1, -1, 0));
  ASSERT_TRUE(Run("tilt", {"0.3", "-0.95", "0"}));
  EXPECT_EQ(Input::acceleration(), Vec3(0.3f, -0.95f, 0.0f));
}

}  // namespace
}  // namespace bw
