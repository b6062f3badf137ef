/*
 * Builds window events and passes each one to the registered readers. Every factory starts from a
 * default event and fills only the kind and the member that belongs to it. Readers sit in a fixed
 * table in the core state, one per named row, and dispatch walks that table from first row to
 * last.
 */
#include "platform/core/window_event.h"

#include <cstring>
#include <string>

#include "platform/core/core_state.h"
#include "platform/core/log.h"

namespace bw {

float PointerInput::ScreenX(int width) const {
  if (mouse()) return static_cast<float>(x);
  // The fraction is rounded to float before it is scaled up, the same order a live touch goes
  // through. Multiplying in double could end on a neighbouring float.
  return static_cast<float>(x / width) * static_cast<float>(width);
}

float PointerInput::ScreenY(int height) const {
  const float h = static_cast<float>(height);
  if (mouse()) return h - static_cast<float>(y);
  // With y = 270 and height = 1080 the fraction is 0.25, giving 0.75 * 1080 = 810 from the bottom.
  return (1.0f - static_cast<float>(y / height)) * h;
}

WindowEvent WindowEvent::Pointer(PointerAction action, int64_t id, double x, double y) {
  WindowEvent e;
  e.kind = Kind::Pointer;
  e.pointer = {action, id, x, y};
  return e;
}

WindowEvent WindowEvent::Key(const KeyInput& key) {
  WindowEvent e;
  e.kind = Kind::Key;
  e.key = key;
  return e;
}

bool WindowEvent::Text(const char* text, WindowEvent& out) {
  const size_t size = std::strlen(text);
  // 31 bytes is the longest text that fits beside its terminator. A refusal leaves `out`
  // untouched.
  if (size == 0 || size >= sizeof out.text) return false;
  // The reset also zeroes the text buffer, which supplies the terminator that the copy below
  // leaves out.
  out = WindowEvent{};
  out.kind = Kind::Text;
  std::memcpy(out.text, text, size);
  return true;
}

WindowEvent WindowEvent::Wheel(int notches) {
  WindowEvent e;
  e.kind = Kind::Wheel;
  e.wheel = notches;
  return e;
}

WindowEvent WindowEvent::PadAxis(int axis, int value) {
  WindowEvent e;
  e.kind = Kind::PadAxis;
  e.padAxis = {axis, value};
  return e;
}

WindowEvent WindowEvent::PadButton(int button, bool down) {
  WindowEvent e;
  e.kind = Kind::PadButton;
  e.padButton = {button, down};
  return e;
}

WindowEvent WindowEvent::Sensor(float x, float y, float z) {
  WindowEvent e;
  e.kind = Kind::Sensor;
  e.sensor[0] = x;
  e.sensor[1] = y;
  e.sensor[2] = z;
  return e;
}

WindowEvent WindowEvent::Window(WindowChange change) {
  WindowEvent e;
  e.kind = Kind::Window;
  e.window = change;
  return e;
}

bool AddWindowEventListener(std::string_view reader, WindowEventListener listener) {
  const int slot = WindowEventReaderSlot(reader);
  if (slot < 0) {
    Log::Error("window-event reader '" + std::string(reader) +
               "' has no row in kWindowEventReaders (platform/core/frame_order.h)");
    return false;
  }
  // A row holds one listener, so adding under the same name replaces the previous one.
  TheCoreState().windowEventReaders[static_cast<size_t>(slot)] = listener;
  return true;
}

void RemoveWindowEventListener(std::string_view reader) {
  const int slot = WindowEventReaderSlot(reader);
  if (slot >= 0) TheCoreState().windowEventReaders[static_cast<size_t>(slot)] = nullptr;
}

void DispatchWindowEvent(const WindowEvent& event) {
  // A reader may dispatch events of its own, or add and remove readers, while it reads.
  const auto& readers = TheCoreState().windowEventReaders;
  // Each slot is read just before its call, so a reader removed earlier in the pass is skipped and
  // one added to a later row still gets this event.
  for (size_t i = 0; i < readers.size(); ++i)
    if (WindowEventListener l = readers[i]) l(event);
}

}  // namespace bw
