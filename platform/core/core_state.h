#pragma once
// What platform/core keeps for the whole run outside any engine: the live
// engine, the subsystem factories and the window-event readers, both by their
// rows in platform/core/frame_order.h, and the seams other modules install.
// Filled from static registrations too, so it is made on first use.
#include <array>

#include "platform/core/engine.h"
#include "platform/core/frame_order.h"
#include "platform/core/hooks.h"
#include "platform/core/window_event.h"

namespace bw {

struct CoreState {
  Engine* engine = nullptr;  // the engine of this run; one at a time
  std::array<SubsystemFactory, kFrameSlotCount> subsystemFactories{};
  std::array<WindowEventListener, kWindowEventReaderCount> windowEventReaders{};
  UvOffsetSetter uvOffsetSetter = nullptr;
};

CoreState& TheCoreState();

}  // namespace bw
