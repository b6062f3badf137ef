#pragma once
// What the window tells the game, in our own terms. The window layer
// (platform/render/window_input.h) turns each event of the window system
// into one of these once and hands it to every listener; scripted sessions
// build them directly (the raw commands of input_recorder.h). The readers
// (the UI, the input kit, the recorder, screen drags) know nothing of the
// window system behind it.
#include <cstdint>
#include <string_view>

namespace bw {

// ---- pointers: the mouse and fingers ---------------------------------------------------

enum class PointerAction : uint8_t { Down, Move, Up };

constexpr int64_t kMousePointer = -1;       // the mouse with its left button; all mouse moves
constexpr int64_t kRightMousePointer = -2;  // the mouse's right button
// Fingers are 0 and up, numbered as the touch screen numbers them.

struct PointerInput {
  PointerAction action = PointerAction::Move;
  int64_t id = kMousePointer;
  // Window pixels (drawable pixels on high-DPI displays) from the top left.
  double x = 0.0, y = 0.0;

  bool finger() const { return id >= 0; }
  bool mouse() const { return id < 0; }
  // Where the game sees it on a screen of `width` x `height` pixels: screen
  // points, y up from the bottom. A touch screen reports fingers as fractions
  // of the window, so a finger's point is taken from its fraction; that way a
  // finger replayed from its pixels lands on the same float as the live one.
  float ScreenX(int width) const;
  float ScreenY(int height) const;
};

// ---- keys -------------------------------------------------------------------------------

enum class KeyAction : uint8_t { Down, Up, Repeat };
// What a key does to text being typed.
enum class KeyEdit : uint8_t { None, Backspace, Enter };

// Key codes name a key by its place on the keyboard, whatever the layout;
// they are below this.
constexpr int kKeyCodeCount = 512;

struct KeyInput {
  KeyAction action = KeyAction::Down;
  int code = 0;    // 1..kKeyCodeCount-1; the number key bindings use
  int symbol = 0;  // what the keyboard layout makes of the key (kept in recordings)
  KeyEdit edit = KeyEdit::None;
};

// ---- gamepads ---------------------------------------------------------------------------

struct PadAxisInput {
  int axis = 0;   // a stick's axis, numbered as the window layer names them
  int value = 0;  // -32768..32767
};

struct PadButtonInput {
  int button = 0;
  bool down = false;
};

// ---- the window itself ------------------------------------------------------------------

enum class WindowChange : uint8_t {
  Resized,
  FocusLost,
  FocusGained,
  AppPaused,   // a phone app sent to the background
  AppResumed,  // and back in front
  Quit,        // closed, or the system asks the app to end
};

// ---- one event --------------------------------------------------------------------------

struct WindowEvent {
  enum class Kind : uint8_t { Pointer, Key, Text, Wheel, PadAxis, PadButton, Sensor, Window };
  static constexpr int kTextCapacity = 32;  // typed text: up to 31 bytes and its terminator

  Kind kind = Kind::Window;
  PointerInput pointer;                 // Kind::Pointer
  KeyInput key;                         // Kind::Key
  char text[kTextCapacity] = {};        // Kind::Text
  int wheel = 0;                        // Kind::Wheel: notches, positive away from the player
  PadAxisInput padAxis;                 // Kind::PadAxis
  PadButtonInput padButton;             // Kind::PadButton
  float sensor[3] = {0.0f, 0.0f, 0.0f};  // Kind::Sensor: the accelerometer, m/s^2 in device axes
  WindowChange window = WindowChange::Resized;  // Kind::Window

  static WindowEvent Pointer(PointerAction action, int64_t id, double x, double y);
  static WindowEvent Key(const KeyInput& key);
  // False (and nothing) when `text` is empty or too long.
  static bool Text(const char* text, WindowEvent& out);
  static WindowEvent Wheel(int notches);
  static WindowEvent PadAxis(int axis, int value);
  static WindowEvent PadButton(int button, bool down);
  static WindowEvent Sensor(float x, float y, float z);
  static WindowEvent Window(WindowChange change);
};

// Readers of window events, each by its row in kWindowEventReaders
// (platform/core/frame_order.h), and called in that order. A subsystem adds
// its reader when it is made and removes it when it goes. Adding a reader
// that has no row is refused with an error line.
using WindowEventListener = void (*)(const WindowEvent& event);
bool AddWindowEventListener(std::string_view reader, WindowEventListener listener);
void RemoveWindowEventListener(std::string_view reader);
void DispatchWindowEvent(const WindowEvent& event);

}  // namespace bw
