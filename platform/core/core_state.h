#pragma once
// What platform/core keeps for the whole run outside any engine: the live
// engine, the subsystem factories and the window-event readers, both by their
// rows in platform/core/frame_order.h, the component types, the scripted
// sessions' commands, the logs, and the seams other modules install.
// Filled from static registrations too, so it is made on first use (and so
// goes last, after everything that may still log).
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/frame_order.h"
#include "platform/core/hooks.h"
#include "platform/core/log.h"
#include "platform/core/script_hooks.h"
#include "platform/core/window_event.h"

namespace bw {

struct TypeInfo;

// A log file, started afresh when full (log.cpp).
struct LogFile {
  std::string path;
  std::FILE* file = nullptr;
  long size = 0;
};

struct LogState {
  std::vector<LogLine> recent;  // ring kept as a vector: tests read it in order
  LogFile debugFile;
  LogFile errorFile;
  bool echo = true;
  bool echoDebug = true;
};

struct ScriptHookState {
  std::map<std::string, ScriptCommand, std::less<>> commands;
  OpTargetResolver opResolver;
  std::vector<TextReader> textReaders;
};

struct CoreState {
  Engine* engine = nullptr;  // the engine of this run; one at a time
  std::array<SubsystemFactory, kFrameSlotCount> subsystemFactories{};
  std::array<WindowEventListener, kWindowEventReaderCount> windowEventReaders{};
  std::vector<const TypeInfo*> componentTypes;  // in the order they registered
  ScriptHookState scriptHooks;
  LogState log;
  UvOffsetSetter uvOffsetSetter = nullptr;
};

CoreState& TheCoreState();

}  // namespace bw
