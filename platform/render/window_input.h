#pragma once
// The window layer's side of input: the one place that knows the window
// system (SDL). It reads the window's events and turns each into our
// WindowEvent (platform/core/window_event.h); it knows the names of keys and
// gamepad controls, switches the on-screen keyboard for typed text, and opens
// the gamepads and the accelerometer. Another window system (a browser, a
// phone's own) replaces its one implementation file.
#include <string>

#include "platform/core/window_event.h"

union SDL_Event;

namespace bw {

// The next waiting window event in our terms; false when none is left.
// Events no reader wants are skipped; a gamepad plugged in is opened here.
bool NextWindowEvent(WindowEvent& out);
// One window-system event in our terms; false for those no reader wants
// (touches copied as mouse events, middle buttons, motion of unknown sensors).
bool TranslateWindowEvent(const SDL_Event& in, WindowEvent& out);

// Keys by name: the window system's names of keys by their place ("Left",
// "C", "AC Back"). 0 / "" when there is none.
int KeyCodeNamed(const std::string& name);
const char* KeyNameOf(int code);
// The key event for `code` with the layout's `symbol` (what it types, or
// what it does to typed text).
KeyInput MakeKeyInput(KeyAction action, int code, int symbol);
// What the current layout makes of the key at `code`.
int KeySymbolOf(int code);

// Gamepad sticks and buttons by name ("leftx", "lefty", "a", "b"); -1 /
// null when there is none.
int PadAxisNamed(const std::string& name);
const char* PadAxisName(int axis);
int PadButtonNamed(const std::string& name);
const char* PadButtonName(int button);

// Typed text arrives (and a phone shows its keyboard) only while on.
void SetTextInput(bool on);

// Gamepads and the accelerometer; false when the window system offers none.
bool OpenInputDevices();
void CloseInputDevices();
bool AccelerometerOpen();
// The accelerometer's current reading (m/s^2, device axes); false without one.
bool ReadAccelerometer(float out[3]);

}  // namespace bw
