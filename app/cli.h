#pragma once
// The command line of bridgeworks.
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace bw {

struct LaunchOptions {
  EngineOptions engine;
  std::string scene;          // number or name; empty: scene 0
  long long frames = -1;      // stop after this many frames (-1: run on)
  double dt = 1.0 / 60.0;     // headless frame step
  std::string script;         // scripted session file
  std::string outDir;         // where the session writes; empty: the session file's folder
  // The run keeps its settings and logs in a fresh folder of its own, removed
  // at exit: every run but a plain windowed play (scripted, recorded,
  // headless, self-play) that names no --data-dir.
  bool freshDataDir = false;
  bool help = false;
  bool version = false;
  std::vector<std::string> given;  // the flags the command line set ("--dt", ...)
  bool Given(const std::string& flag) const {
    for (const std::string& g : given)
      if (g == flag) return true;
    return false;
  }
  // The game plays its level by itself (--autoplay, --set autoplay=1 or keys).
  bool SelfPlay() const { return engine.Setting("autoplay", "0") != "0"; }
};

// Parses argv. On a bad flag returns false with `error` set.
bool ParseCommandLine(const std::vector<std::string>& args, LaunchOptions& out, std::string& error);
std::string UsageText();
// Whether `key=value` is a launch setting some subsystem reads, with a value
// it takes; false with a one-line `error`. The known keys are listed in cli.cpp.
bool CheckLaunchSetting(const std::string& key, const std::string& value, std::string& error);
// Longest run --frames asks for (a year at 60 frames a second is far less).
inline constexpr unsigned long long kMaxFrames = 1ULL << 40;
// $XDG_DATA_HOME/bridgeworks, or ~/.local/share/bridgeworks.
std::string DefaultDataDir();
// The installed game's content, else the source tree's content/.
std::string DefaultContentDir();

}  // namespace bw
