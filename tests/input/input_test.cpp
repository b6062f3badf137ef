#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "platform/core/engine.h"
#include "tests/support/engine_fixture.h"
#include "platform/core/hooks.h"
#include "platform/core/script_hooks.h"
#include "platform/input/input.h"

namespace bw {
namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = std::make_unique<Engine>(test::HeadlessOptions(BW_TEST_FIXTURES "/input", dirs_.Fresh()));
  }
  void TearDown() override { engine.reset(); }

  // What the window's event pump hands on.
  static void Key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    DispatchRawEvent(&e);
  }
  static void Button(SDL_GameControllerButton b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = static_cast<Uint8>(b);
    DispatchRawEvent(&e);
  }
  static void Stick(SDL_GameControllerAxis axis, float value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = static_cast<Sint16>(value * 32767.0f);
    DispatchRawEvent(&e);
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
  Key(SDL_SCANCODE_A, true);  // the stronger input wins
  EXPECT_FLOAT_EQ(Input::ReadAxis("Horizontal"), -1.0f);
  Key(SDL_SCANCODE_A, false);
  Key(SDL_SCANCODE_RIGHT, true);
  EXPECT_FLOAT_EQ(Input::ReadAxis("Horizontal"), 1.0f);
  Key(SDL_SCANCODE_LEFT, true);  // both ways at once cancel out
  EXPECT_FLOAT_EQ(Input::ReadAxis("Horizontal"), 0.4f);
  Key(SDL_SCANCODE_LEFT, false);
  Key(SDL_SCANCODE_RIGHT, false);
  Input::SetVirtualAxis("Horizontal", 0.0f);
  Stick(SDL_CONTROLLER_AXIS_LEFTY, 0.1f);  // inside the dead zone
  EXPECT_EQ(Input::ReadAxis("Vertical"), 0.0f);
  Stick(SDL_CONTROLLER_AXIS_LEFTY, -0.8f);  // stick pushed up reads positive
  EXPECT_NEAR(Input::ReadAxis("Vertical"), 0.8f, 1e-3f);
  Key(SDL_SCANCODE_W, true);
  EXPECT_FLOAT_EQ(Input::ReadAxis("Vertical"), 1.0f);
  // Names that only sliders feed (crane arms) work without bindings.
  Input::SetVirtualAxis("Boom", 3.0f);
  EXPECT_FLOAT_EQ(Input::ReadAxis("Boom"), 1.0f);
}

TEST_F(InputTest, KeysReportPressAndReleaseInTheFrameTheyHappen) {
  struct Case {
    const char* label;
    void (*press)(bool down);
  } cases[] = {
      {"Escape", [](bool d) { Key(SDL_SCANCODE_ESCAPE, d); }},
      {"Android back", [](bool d) { Key(SDL_SCANCODE_AC_BACK, d); }},
      {"gamepad B", [](bool d) { Button(SDL_CONTROLLER_BUTTON_B, d); }},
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
  Key(SDL_SCANCODE_C, true);
  Key(SDL_SCANCODE_C, false);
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
  Key(SDL_SCANCODE_E, true);                          // the fallback's tilt key
  EXPECT_EQ(Input::acceleration(), Vec3(1, -1, 0));
  ASSERT_TRUE(Run("tilt", {"0.3", "-0.95", "0"}));
  EXPECT_EQ(Input::acceleration(), Vec3(0.3f, -0.95f, 0.0f));
}

}  // namespace
}  // namespace bw
