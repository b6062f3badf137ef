// The window layer's input on SDL: SDL's events, key and gamepad names,
// text input and input devices, in our terms (window_input.h).
#include <SDL2/SDL.h>

#include <vector>

#include "platform/render/render_state.h"
#include "platform/render/screen.h"
#include "platform/render/window_input.h"

namespace bw {
namespace {

// Scancodes pass through as our key codes unconverted in both directions, so the two ranges must
// have the same size.
static_assert(SDL_NUM_SCANCODES == kKeyCodeCount, "key codes are SDL's scancodes");

using Devices = RenderState::InputDevices;
// The device handles live in the shared RenderState, so opening, polling and closing all work on
// the same set.
Devices& TheDevices() { return TheRenderState().inputDevices; }

// Mouse positions come in window points; ours are drawable pixels. The
// product is exact in doubles, so the recorder divides back to the point.
WindowEvent Mouse(PointerAction action, int64_t id, int x, int y) {
  const double ratio = Screen::pixelRatio();
  return WindowEvent::Pointer(action, id, x * ratio, y * ratio);
}

bool MouseButton(const SDL_MouseButtonEvent& b, PointerAction action, WindowEvent& out) {
  // Touches arrive as fingers too; their copies as mouse events are not the game's.
  if (b.which == SDL_TOUCH_MOUSEID) return false;
  // The right button gets a pointer id of its own, so both buttons can be held at once as two
  // separate pointers.
  if (b.button != SDL_BUTTON_LEFT && b.button != SDL_BUTTON_RIGHT) return false;
  out = Mouse(action, b.button == SDL_BUTTON_LEFT ? kMousePointer : kRightMousePointer, b.x, b.y);
  return true;
}

// Fingers come in 0..1 of the window; in doubles their pixels are exact, so
// a reader (or a replay) divides back to the very same fraction.
WindowEvent Finger(PointerAction action, const SDL_TouchFingerEvent& f) {
  // On a screen 1080 pixels wide, a finger at 0.25 lands at pixel 270.
  return WindowEvent::Pointer(action, static_cast<int64_t>(f.fingerId), static_cast<double>(f.x) * Screen::width(),
                              static_cast<double>(f.y) * Screen::height());
}

KeyAction KeyActionOf(const SDL_KeyboardEvent& k) {
  // SDL reports a held key as further key-down events with `repeat` set, so only a down event
  // needs the second test.
  if (k.type == SDL_KEYUP) return KeyAction::Up;
  return k.repeat ? KeyAction::Repeat : KeyAction::Down;
}

bool WindowChangeOf(const SDL_WindowEvent& w, WindowEvent& out) {
  switch (w.event) {
    // SDL sends this for size changes made by the program as well as by the user. Its separate
    // RESIZED event follows only for some of them, and reading both would report one change twice.
    case SDL_WINDOWEVENT_SIZE_CHANGED: out = WindowEvent::Window(WindowChange::Resized); return true;
    case SDL_WINDOWEVENT_FOCUS_LOST: out = WindowEvent::Window(WindowChange::FocusLost); return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED: out = WindowEvent::Window(WindowChange::FocusGained); return true;
    // Gives the same Quit as SDL_QUIT. SDL may send both when the last window closes, so a reader
    // can see Quit twice.
    case SDL_WINDOWEVENT_CLOSE: out = WindowEvent::Window(WindowChange::Quit); return true;
    default: return false;
  }
}

// `index` is SDL's device index, not an instance id. Opening a pad that is already open returns
// the same handle with its reference count raised, so it may be listed twice; CloseInputDevices
// closes once per entry, which keeps the count balanced.
void OpenPad(int index) {
  if (SDL_GameController* p = SDL_GameControllerOpen(index)) TheDevices().pads.push_back(p);
}

}  // namespace

bool TranslateWindowEvent(const SDL_Event& e, WindowEvent& out) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN: return MouseButton(e.button, PointerAction::Down, out);
    case SDL_MOUSEBUTTONUP: return MouseButton(e.button, PointerAction::Up, out);
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      // Motion carries the left button's pointer id whichever button is held; the right pointer
      // reports a position only on its down and up.
      out = Mouse(PointerAction::Move, kMousePointer, e.motion.x, e.motion.y);
      return true;
    case SDL_MOUSEWHEEL: out = WindowEvent::Wheel(e.wheel.y); return true;
    case SDL_FINGERDOWN: out = Finger(PointerAction::Down, e.tfinger); return true;
    case SDL_FINGERMOTION: out = Finger(PointerAction::Move, e.tfinger); return true;
    case SDL_FINGERUP: out = Finger(PointerAction::Up, e.tfinger); return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // The scancode gives the key's place and the keysym what the layout makes of it; both travel
      // in one KeyInput.
      out = WindowEvent::Key(MakeKeyInput(KeyActionOf(e.key), e.key.keysym.scancode, e.key.keysym.sym));
      return true;
    case SDL_TEXTINPUT: return WindowEvent::Text(e.text.text, out);
    // The axis value is passed on raw, in SDL's signed 16-bit range, with no dead zone applied
    // here.
    case SDL_CONTROLLERAXISMOTION: out = WindowEvent::PadAxis(e.caxis.axis, e.caxis.value); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      out = WindowEvent::PadButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_SENSORUPDATE: out = WindowEvent::Sensor(e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]); return true;
    case SDL_APP_WILLENTERBACKGROUND: out = WindowEvent::Window(WindowChange::AppPaused); return true;
    case SDL_APP_DIDENTERFOREGROUND: out = WindowEvent::Window(WindowChange::AppResumed); return true;
    case SDL_QUIT: out = WindowEvent::Window(WindowChange::Quit); return true;
    case SDL_WINDOWEVENT: return WindowChangeOf(e.window, out);
    default: return false;
  }
}

bool NextWindowEvent(WindowEvent& out) {
  SDL_Event e;
  // Keeps polling past skipped events, so false means the queue is empty and not merely that one
  // event was unwanted.
  while (SDL_PollEvent(&e)) {
    Devices& d = TheDevices();
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
      // For this event `which` is a device index, as OpenPad expects. Pads plugged in while the
      // devices are closed are left for OpenInputDevices to find.
      if (d.open) OpenPad(e.cdevice.which);
      continue;
    }
    // Only the accelerometer that was opened is read.
    if (e.type == SDL_SENSORUPDATE && (!d.accelerometer || e.sensor.which != SDL_SensorGetInstanceID(d.accelerometer)))
      continue;
    if (TranslateWindowEvent(e, out)) return true;
  }
  return false;
}

// ---- keys and gamepad names ----------------------------------------------------------------

int KeyCodeNamed(const std::string& name) { return SDL_GetScancodeFromName(name.c_str()); }

const char* KeyNameOf(int code) { return SDL_GetScancodeName(static_cast<SDL_Scancode>(code)); }

// Depends on the active layout: the key placed at Q on a US keyboard gives the symbol for "a" on a
// French one.
int KeySymbolOf(int code) { return SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(code)); }

KeyInput MakeKeyInput(KeyAction action, int code, int symbol) {
  KeyInput k;
  k.action = action;
  k.code = code;
  k.symbol = symbol;
  // Tested on the symbol, not the place, so editing keys follow the layout. Other symbols leave
  // `edit` at its default.
  if (symbol == SDLK_BACKSPACE) k.edit = KeyEdit::Backspace;
  else if (symbol == SDLK_RETURN || symbol == SDLK_KP_ENTER) k.edit = KeyEdit::Enter;
  return k;
}

int PadAxisNamed(const std::string& name) { return SDL_GameControllerGetAxisFromString(name.c_str()); }

const char* PadAxisName(int axis) { return SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(axis)); }

int PadButtonNamed(const std::string& name) { return SDL_GameControllerGetButtonFromString(name.c_str()); }

const char* PadButtonName(int button) {
  return SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
}

// ---- text input and devices -----------------------------------------------------------------

void SetTextInput(bool on) {
  // Without video the request is dropped and not remembered, so it has to be made again once video
  // is up.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (on) SDL_StartTextInput();
  else SDL_StopTextInput();
}

bool OpenInputDevices() {
  Devices& d = TheDevices();
  if (d.open) return true;
  // SDL counts subsystem starts, so the `open` flag pairs this one with exactly one quit. On
  // failure the flag stays false and a later call tries again.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) return false;
  d.open = true;
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_IsGameController(i)) OpenPad(i);
  // Stops at the first accelerometer that opens; one that fails leaves the handle null and the
  // search goes on. Finding no pad or sensor still counts as success.
  for (int i = 0; i < SDL_NumSensors() && !d.accelerometer; ++i)
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) d.accelerometer = SDL_SensorOpen(i);
  return true;
}

void CloseInputDevices() {
  Devices& d = TheDevices();
  if (!d.open) return;
  // Handles are closed before their subsystems shut down, since they are not valid afterwards.
  for (SDL_GameController* p : d.pads) SDL_GameControllerClose(p);
  d.pads.clear();
  if (d.accelerometer) SDL_SensorClose(d.accelerometer);
  // Null makes AccelerometerOpen report false and NextWindowEvent drop sensor events still in the
  // queue.
  d.accelerometer = nullptr;
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
  d.open = false;
}

bool AccelerometerOpen() { return TheDevices().accelerometer != nullptr; }

bool ReadAccelerometer(float out[3]) {
  SDL_Sensor* s = TheDevices().accelerometer;
  return s && SDL_SensorGetData(s, out, 3) == 0;
}

}  // namespace bw
