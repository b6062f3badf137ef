#pragma once
// Pointer events as the window hands them over, for tests that feed the
// window event path. Window pixels: y down from the top.
#include "platform/core/window_event.h"

namespace bw::test {

inline WindowEvent MouseEvent(PointerAction action, double x, double y) {
  return WindowEvent::Pointer(action, kMousePointer, x, y);
}

inline WindowEvent FingerEvent(PointerAction action, int64_t id, double x, double y) {
  return WindowEvent::Pointer(action, id, x, y);
}

}  // namespace bw::test
