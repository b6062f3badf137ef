#pragma once
// Pointer, key and stick events as the window hands them over, for tests that feed the
// window event path. Window pixels: y down from the top.
#include "platform/core/window_event.h"
#include "platform/render/window_input.h"

namespace bw::test {

inline WindowEvent MouseEvent(PointerAction action, double x, double y) {
  return WindowEvent::Pointer(action, kMousePointer, x, y);
}

inline WindowEvent FingerEvent(PointerAction action, int64_t id, double x, double y) {
  return WindowEvent::Pointer(action, id, x, y);
}

// A key going down or up, by its scancode name ("Up", "Space").
inline WindowEvent KeyEvent(bool down, const char* name) {
  const int code = KeyCodeNamed(name);
  return WindowEvent::Key(MakeKeyInput(down ? KeyAction::Down : KeyAction::Up, code, KeySymbolOf(code)));
}

// A gamepad stick at `value` (-1..1), by its axis name ("leftx").
inline WindowEvent StickEvent(const char* axis, float value) {
  return WindowEvent::PadAxis(PadAxisNamed(axis), static_cast<int>(value * 32767.0f));
}

}  // namespace bw::test
