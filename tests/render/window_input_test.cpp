// The window layer: each SDL event becomes the right one of ours, once.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/render/screen.h"
#include "platform/render/window_input.h"

namespace bw::test {
namespace {

// Checks the translation of SDL events into the game's own window events. Small builders fill in
// an SDL event, the translator turns it into one of ours or refuses it, and this function writes
// the result as text so that two events can be compared and a failure can be read. Only the fields
// that belong to the event's kind are printed. The translation also depends on the global screen
// size and scale, which the fixture sets before each test and puts back after it.
std::string Describe(const WindowEvent& e) {
  // Has no starting value, so each kind needs a case below that fills it.
  char s[160];
  using K = WindowEvent::Kind;
  switch (e.kind) {
    case K::Pointer:
      // %g keeps six significant digits, so tiny differences in position pass here; the finger
      // test further down compares exact floats.
      std::snprintf(s, sizeof s, "pointer %d %lld %g %g", static_cast<int>(e.pointer.action),
                    static_cast<long long>(e.pointer.id), e.pointer.x, e.pointer.y);
      break;
    case K::Key:
      std::snprintf(s, sizeof s, "key %d %d %d edit %d", static_cast<int>(e.key.action), e.key.code, e.key.symbol,
                    static_cast<int>(e.key.edit));
      break;
    case K::Text: std::snprintf(s, sizeof s, "text %s", e.text); break;
    case K::Wheel: std::snprintf(s, sizeof s, "wheel %d", e.wheel); break;
    case K::PadAxis: std::snprintf(s, sizeof s, "padaxis %d %d", e.padAxis.axis, e.padAxis.value); break;
    case K::PadButton: std::snprintf(s, sizeof s, "padbutton %d %d", e.padButton.button, e.padButton.down); break;
    case K::Sensor:
      std::snprintf(s, sizeof s, "sensor %g %g %g", double(e.sensor[0]), double(e.sensor[1]), double(e.sensor[2]));
      break;
    case K::Window: std::snprintf(s, sizeof s, "window %d", static_cast<int>(e.window)); break;
  }
  return s;
}

// The type decides which member of the SDL union is read, so each builder below starts here and
// then fills the matching member.
SDL_Event Sdl(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}
// Press and release differ only by type, as the state field is not filled in. Passing
// SDL_TOUCH_MOUSEID as which marks a mouse event that SDL made from a touch.
SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event e = Sdl(type);
  e.button.button = button;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event Motion(int x, int y, Uint32 which = 0) {
  SDL_Event e = Sdl(SDL_MOUSEMOTION);
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}
// SDL gives finger positions as fractions of the window from 0 to 1, not as pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e = Sdl(type);
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
// The scancode names the place on the keyboard and the keycode what the layout puts there; the
// translated event carries both.
SDL_Event Key(Uint32 type, SDL_Scancode code, SDL_Keycode sym, bool repeat = false) {
  SDL_Event e = Sdl(type);
  e.key.keysym.scancode = code;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat;
  return e;
}
SDL_Event Text(const char* text) {
  SDL_Event e = Sdl(SDL_TEXTINPUT);
  // SDL's text field is a fixed array, so longer text is cut to fit and still ends with a zero.
  std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
  return e;
}
SDL_Event Wheel(int y) {
  SDL_Event e = Sdl(SDL_MOUSEWHEEL);
  e.wheel.y = y;
  return e;
}
SDL_Event PadAxis(SDL_GameControllerAxis axis, Sint16 value) {
  SDL_Event e = Sdl(SDL_CONTROLLERAXISMOTION);
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = value;
  return e;
}
// As with the mouse, only the type tells press from release.
SDL_Event PadButton(Uint32 type, SDL_GameControllerButton b) {
  SDL_Event e = Sdl(type);
  e.cbutton.button = static_cast<Uint8>(b);
  return e;
}
SDL_Event Sensor(float x, float y, float z) {
  SDL_Event e = Sdl(SDL_SENSORUPDATE);
  e.sensor.data[0] = x;
  e.sensor.data[1] = y;
  e.sensor.data[2] = z;
  return e;
}
// SDL sends window changes under one event type, with the actual change in this inner field.
SDL_Event Window(SDL_WindowEventID id) {
  SDL_Event e = Sdl(SDL_WINDOWEVENT);
  e.window.event = static_cast<Uint8>(id);
  return e;
}

class WindowInputTest : public ::testing::Test {
 protected:
  void SetUp() override { Screen::Set(1280, 720, 1.0f); }
  // The screen size is global, so the high-DPI test would otherwise leave its 2560x1440 to
  // whichever test runs next.
  void TearDown() override { Screen::Set(1280, 720, 1.0f); }
};

TEST_F(WindowInputTest, EachSdlEventBecomesOneOfOurs) {
  using P = PointerAction;
  using W = WindowChange;
  // Finger rows show the scaling: (0.5, 0.25) on 1280x720 becomes (640, 180), with y still counted
  // down from the top. The right button has a pointer id of its own, so it cannot be mistaken for
  // the left. Backspace and both Enter keys carry an edit action as well as their codes.
  const struct {
    const char* label;
    SDL_Event in;
    WindowEvent out;
  } cases[] = {
      {"left press", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20), WindowEvent::Pointer(P::Down, kMousePointer, 10, 20)},
      {"right release", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 5, 6), WindowEvent::Pointer(P::Up, kRightMousePointer, 5, 6)},
      {"mouse motion", Motion(7, 8), WindowEvent::Pointer(P::Move, kMousePointer, 7, 8)},
      {"finger down", Finger(SDL_FINGERDOWN, 3, 0.5f, 0.25f), WindowEvent::Pointer(P::Down, 3, 640, 180)},
      {"finger motion", Finger(SDL_FINGERMOTION, 3, 0.75f, 0.5f), WindowEvent::Pointer(P::Move, 3, 960, 360)},
      {"finger up", Finger(SDL_FINGERUP, 3, 0.0f, 1.0f), WindowEvent::Pointer(P::Up, 3, 0, 720)},
      {"key down", Key(SDL_KEYDOWN, SDL_SCANCODE_C, SDLK_c), WindowEvent::Key({KeyAction::Down, SDL_SCANCODE_C, SDLK_c})},
      {"key repeat", Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, true),
       WindowEvent::Key({KeyAction::Repeat, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KeyEdit::Backspace})},
      {"key up", Key(SDL_KEYUP, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER),
       WindowEvent::Key({KeyAction::Up, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KeyEdit::Enter})},
      {"return", Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN),
       WindowEvent::Key({KeyAction::Down, SDL_SCANCODE_RETURN, SDLK_RETURN, KeyEdit::Enter})},
      {"wheel", Wheel(-2), WindowEvent::Wheel(-2)},
      {"pad axis", PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -300), WindowEvent::PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -300)},
      {"pad press", PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B),
       WindowEvent::PadButton(SDL_CONTROLLER_BUTTON_B, true)},
      {"pad release", PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A),
       WindowEvent::PadButton(SDL_CONTROLLER_BUTTON_A, false)},
      {"sensor", Sensor(0.5f, -9.5f, 1.0f), WindowEvent::Sensor(0.5f, -9.5f, 1.0f)},
      {"background", Sdl(SDL_APP_WILLENTERBACKGROUND), WindowEvent::Window(W::AppPaused)},
      {"foreground", Sdl(SDL_APP_DIDENTERFOREGROUND), WindowEvent::Window(W::AppResumed)},
      {"quit", Sdl(SDL_QUIT), WindowEvent::Window(W::Quit)},
      {"close", Window(SDL_WINDOWEVENT_CLOSE), WindowEvent::Window(W::Quit)},
      {"focus lost", Window(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent::Window(W::FocusLost)},
      {"focus gained", Window(SDL_WINDOWEVENT_FOCUS_GAINED), WindowEvent::Window(W::FocusGained)},
      {"resized", Window(SDL_WINDOWEVENT_SIZE_CHANGED), WindowEvent::Window(W::Resized)},
  };
  for (const auto& c : cases) {
    WindowEvent out;
    // Stops at a refused event, since its output would not be worth comparing.
    ASSERT_TRUE(TranslateWindowEvent(c.in, out)) << c.label;
    EXPECT_EQ(Describe(out), Describe(c.out)) << c.label;
  }
  WindowEvent text;
  ASSERT_TRUE(TranslateWindowEvent(Text("ab"), text));
  EXPECT_EQ(Describe(text), "text ab");
}

TEST_F(WindowInputTest, EventsNoReaderWantsAreDropped) {
  // SDL can report a touch a second time as mouse input. The finger event already covers it, so
  // letting the copy through would press twice. The other rows have no counterpart among our
  // events or, like the empty text, nothing to pass on.
  const struct {
    const char* label;
    SDL_Event in;
  } cases[] = {
      {"a touch copied as a mouse press", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 2, SDL_TOUCH_MOUSEID)},
      {"a touch copied as mouse motion", Motion(1, 2, SDL_TOUCH_MOUSEID)},
      {"the middle button", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 2)},
      {"a window moved", Window(SDL_WINDOWEVENT_MOVED)},
      {"empty text", Text("")},
  };
  for (const auto& c : cases) {
    WindowEvent out;
    EXPECT_FALSE(TranslateWindowEvent(c.in, out)) << c.label;
  }
}

// High-DPI: the mouse reports window points, the game reads drawable pixels.
TEST_F(WindowInputTest, MouseMovesInDrawablePixelsOnHighDpi) {
  // The last argument is the number of pixels per window point, so motion to (100, 50) arrives as
  // (200, 100).
  Screen::Set(2560, 1440, 2.0f);
  WindowEvent out;
  ASSERT_TRUE(TranslateWindowEvent(Motion(100, 50), out));
  EXPECT_EQ(out.pointer.x, 200.0);
  EXPECT_EQ(out.pointer.y, 100.0);
  EXPECT_EQ(out.pointer.ScreenX(2560), 200.0f);
  // The stored position counts down from the top and the screen one up from the bottom: 1440 - 100
  // = 1340.
  EXPECT_EQ(out.pointer.ScreenY(1440), 1340.0f);  // y up on screen
}

// A finger's screen point is the one its fraction of the window gives, to
// the last bit: replays that feed the pixels back must land on the same float.
TEST_F(WindowInputTest, AFingersScreenPointIsTheOneItsFractionGives) {
  const float w = 1280.0f, h = 720.0f;
  // Two pairs come from whole pixels and two do not, so both pixel-aligned and in-between
  // positions are covered.
  const float fractions[][2] = {{306 / w, 320 / h}, {0.1f, 0.111f}, {0.9999f, 0.0003f}, {1177 / w, 590 / h}};
  for (const auto& f : fractions) {
    WindowEvent out;
    ASSERT_TRUE(TranslateWindowEvent(Finger(SDL_FINGERDOWN, 0, f[0], f[1]), out));
    // Exact equality on purpose: a near match would let a replay drift from the recorded touch.
    EXPECT_EQ(out.pointer.ScreenX(1280), f[0] * w) << f[0];
    // The flip is done on the fraction before scaling. Working out h - f[1] * h instead is equal
    // on paper but can round to a different float.
    EXPECT_EQ(out.pointer.ScreenY(720), (1.0f - f[1]) * h) << f[1];
  }
}

}  // namespace
}  // namespace bw::test
