/*
 * Turns the program's arguments into a filled LaunchOptions, or into one error line at the first
 * problem found. ParseCommandLine sets defaults, walks the arguments from left to right, then
 * settles what depends on several flags together. Numbers are read by ToWhole and ToNumber, which
 * take the whole text or refuse it. Launch settings stay text in a key-to-value map: a table holds
 * the check for each key, and CheckLaunchSetting applies it to --set here and to a scripted
 * session's setting lines in app/run.cpp.
 */
#include "app/cli.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <limits>

namespace bw {

// A variable that is set but empty counts as unset, so an empty XDG_DATA_HOME does not put the
// folder at the root of the disk. With neither variable, the folder is relative to the working
// directory.
std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/bridgeworks";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/bridgeworks";
  return "./bridgeworks-data";
}

// Where the installed content is, from the installed game's folder (the build
// says; GNU's default layout otherwise).
#ifndef BW_INSTALLED_CONTENT_DIR
#define BW_INSTALLED_CONTENT_DIR "../share/bridgeworks/content"
#endif

std::string DefaultContentDir() {
  // An installed game keeps its content beside itself (PREFIX/bin and
  // PREFIX/share/bridgeworks/content); one run from the build, the source tree's.
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path installed = self.parent_path() / BW_INSTALLED_CONTENT_DIR;
    // The path is tidied as text alone: with the default layout,
    // /usr/bin/../share/bridgeworks/content becomes /usr/share/bridgeworks/content.
    if (std::filesystem::exists(installed / "project.json", ec)) return installed.lexically_normal().string();
  }
  return BW_DEFAULT_CONTENT_DIR;
}

std::string UsageText() {
  return "usage: bridgeworks [OPTION...]\n"
         "  --headless          no window or sound device; both clocks advance by --dt per frame\n"
         "  --frames N          stop after N frames\n"
         "  --dt SECONDS        frame step of headless runs and recordings (default 1/60)\n"
         "  --script FILE       play a scripted session; the exit code says whether it held\n"
         "  --out DIR           the folder a session's dump and screenshot lines write into\n"
         "                      (default: the session file's folder); nothing is written outside\n"
         "  --scene N|NAME      start in this scene of the build list (default 0)\n"
         "  --content DIR       content folder (default: the game's content/)\n"
         "  --data-dir DIR      stored settings and logs (default $XDG_DATA_HOME/bridgeworks;\n"
         "                      other than a plain windowed play: a fresh folder, removed at exit)\n"
         "  --seed N            random seed (default: fresh per windowed play, 1 otherwise)\n"
         "  --window WxH        window size in pixels (default 1280x720)\n"
         "  --fullscreen        fill the screen (F11 switches while playing)\n"
         "  --screenshot FILE   save the last frame drawn as a PNG at exit\n"
         "  --record FILE       write what the player does as a session that replays it with\n"
         "                      bridgeworks --headless --script FILE\n"
         "  --autoplay          the game plays the gameplay scene's level by itself (--set\n"
         "                      autoplay=keys: with the keys); headless it exits 0 when the\n"
         "                      level is complete, 1 when it is not\n"
         "  --no-threads        load scenes on the main thread instead of a worker\n"
         "  --set KEY=VALUE     a launch setting for a subsystem (level, steering, vsync, ...)\n"
         "  --verbose           print the debug lines on the terminal too (always in debug.log)\n"
         "  --help              this text\n"
         "  --version           the game's version\n";
}

namespace {
bool ToNumber(const std::string& text, double& out) {
  // strtod skips leading blanks, and on empty text it stops at the closing zero byte, which the
  // test below would take for a complete 0; both are refused first.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  // Text left over, as in 5x, fails the end test; inf, nan and an overflow such as 1e999 fail the
  // finite test.
  return end && *end == '\0' && std::isfinite(out);
}

// A whole number from 0 to `max` (written out or as 1e3), never through an
// out-of-range conversion.
bool ToWhole(const std::string& text, unsigned long long max, unsigned long long& out) {
  // Plain digits keep all 64 bits exact, which a double could not. They also keep a minus sign
  // from strtoull, which would wrap -1 round to a huge value. errno is cleared first because
  // strtoull does not reset it on success.
  if (!text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    errno = 0;
    out = std::strtoull(text.c_str(), nullptr, 10);
    return errno == 0 && out <= max;
  }
  double n = 0;
  // Other spellings go through a double: 1e3 gives 1000, 1.5 fails the floor test. Above 2^53
  // doubles skip whole numbers, so larger values are refused; this also keeps the cast in range
  // when max is the largest 64-bit value, which rounds up to 2^64 as a double.
  if (!ToNumber(text, n) || n < 0 || n != std::floor(n) || n > static_cast<double>(max) || n > 9007199254740992.0)
    return false;
  out = static_cast<unsigned long long>(n);
  return true;
}

bool IsWholeFrom(const std::string& v, unsigned long long lo, unsigned long long hi) {
  unsigned long long n = 0;
  return ToWhole(v, hi, n) && n >= lo;
}

bool IsWindowSize(const std::string& w) {
  const size_t x = w.find('x');
  // Split at the first x: 1280x720 gives 1280 and 720, while 1280x720x2 leaves 720x2, which is not
  // a number.
  return x != std::string::npos && IsWholeFrom(w.substr(0, x), 64, 16384) && IsWholeFrom(w.substr(x + 1), 64, 16384);
}

bool IsOneOf(const std::string& v, std::initializer_list<const char*> values) {
  for (const char* one : values)
    if (v == one) return true;
  return false;
}

// One row of the table below. The accepts text must read well after "KEY needs", and valid is a
// plain function pointer, so a lambda given for it cannot capture anything.
struct LaunchSetting {
  const char* key;
  const char* accepts;  // for the error line
  bool (*valid)(const std::string&);
};

// Every launch setting a subsystem reads, in one place: a new one is added here.
const LaunchSetting kLaunchSettings[] = {
    {"level", "a level number from 1", [](const std::string& v) { return IsWholeFrom(v, 1, 1000); }},
    {"steering", "0, 1 or 2", [](const std::string& v) { return IsOneOf(v, {"0", "1", "2"}); }},
    {"window", "WIDTHxHEIGHT", IsWindowSize},
    {"fullscreen", "0 or 1", [](const std::string& v) { return IsOneOf(v, {"0", "1"}); }},
    {"vsync", "0 or 1", [](const std::string& v) { return IsOneOf(v, {"0", "1"}); }},
    {"msaa", "0, 1, 2, 4, 8 or 16", [](const std::string& v) { return IsOneOf(v, {"0", "1", "2", "4", "8", "16"}); }},
    {"anisotropy", "1, 2, 4, 8 or 16", [](const std::string& v) { return IsOneOf(v, {"1", "2", "4", "8", "16"}); }},
    {"shadows", "low, medium or high", [](const std::string& v) { return IsOneOf(v, {"low", "medium", "high"}); }},
    {"audio", "openal or silent", [](const std::string& v) { return IsOneOf(v, {"openal", "silent"}); }},
    {"render", "offscreen", [](const std::string& v) { return v == "offscreen"; }},
    {"screenshot", "a file name", [](const std::string& v) { return !v.empty(); }},
    {"record", "a file name", [](const std::string& v) { return !v.empty(); }},
    {"analytics.dependencies", "a dependency state", [](const std::string& v) { return !v.empty(); }},
    {"posehash", "0 or 1", [](const std::string& v) { return IsOneOf(v, {"0", "1"}); }},
    {"autoplay", "0, 1 or keys", [](const std::string& v) { return IsOneOf(v, {"0", "1", "keys"}); }},
};
}  // namespace

bool CheckLaunchSetting(const std::string& key, const std::string& value, std::string& error) {
  for (const LaunchSetting& s : kLaunchSettings) {
    if (key != s.key) continue;
    if (s.valid(value)) return true;
    error = key + " needs " + s.accepts + ", not '" + value + "'";
    return false;
  }
  std::string known;
  for (const LaunchSetting& s : kLaunchSettings) known += std::string(known.empty() ? "" : ", ") + s.key;
  error = "unknown launch setting '" + key + "' (known: " + known + ")";
  return false;
}

bool ParseCommandLine(const std::vector<std::string>& args, LaunchOptions& out, std::string& error) {
  out.engine.contentDir = DefaultContentDir();
  out.engine.dataDir = DefaultDataDir();
  out.engine.headless = false;
  out.engine.echoDebug = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the argument after the flag as it stands, even one that begins with dashes, and moves
    // i on so the loop does not read it as a flag.
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    std::string v;
    double n = 0;
    // Noted without its value. app/run.cpp asks Given() so that a session's opening lines do not
    // override what the command line chose.
    out.given.push_back(a);
    // --autoplay uses emplace, which leaves an existing value alone, while --set overwrites:
    // --autoplay with --set autoplay=keys ends as keys in either order.
    if (a == "--help" || a == "-h") out.help = true;
    else if (a == "--version") out.version = true;
    else if (a == "--headless") out.engine.headless = true;
    else if (a == "--fullscreen") out.engine.settings["fullscreen"] = "1";
    else if (a == "--no-threads") out.engine.threads = false;
    else if (a == "--autoplay") out.engine.settings.emplace("autoplay", "1");
    else if (a == "--verbose") out.engine.echoDebug = true;
    else if (a == "--content") { if (!value(out.engine.contentDir)) return false; }
    else if (a == "--data-dir") { if (!value(out.engine.dataDir)) return false; }
    else if (a == "--scene") {
      if (!value(out.scene)) return false;
      unsigned long long n = 0;
      const bool digits = !out.scene.empty() && std::isdigit(static_cast<unsigned char>(out.scene[0]));
      // A leading digit means a number, which must fit an int, so 3rd is refused. Other text
      // passes as a name and is looked up once the project is loaded.
      if (out.scene.empty() || (digits && !ToWhole(out.scene, std::numeric_limits<int>::max(), n))) {
        error = "--scene needs a scene number or name, not '" + out.scene + "'";
        return false;
      }
    }
    else if (a == "--script") { if (!value(out.script)) return false; }
    else if (a == "--out") { if (!value(out.outDir)) return false; }
    else if (a == "--screenshot" || a == "--record" || a == "--window") {
      if (!value(v)) return false;
      // The flag without its two dashes is the setting's key. The window size is checked after the
      // loop, so the last one given counts.
      out.engine.settings[a.substr(2)] = v;
    } else if (a == "--set") {
      if (!value(v)) return false;
      const size_t eq = v.find('=');
      // Only the first = splits, so record=a=b.txt has the value a=b.txt; a leading = would leave
      // the key empty.
      if (eq == std::string::npos || eq == 0) {
        error = "--set needs KEY=VALUE";
        return false;
      }
      if (!CheckLaunchSetting(v.substr(0, eq), v.substr(eq + 1), error)) return false;
      out.engine.settings[v.substr(0, eq)] = v.substr(eq + 1);
    } else if (a == "--frames") {
      if (!value(v)) return false;
      unsigned long long frames = 0;
      // 0 is accepted and ends the run before its first frame; -1 is refused, so the run-on
      // default cannot be typed.
      if (!ToWhole(v, kMaxFrames, frames)) {
        error = "--frames needs a whole number up to " + std::to_string(kMaxFrames) + ", not '" + v + "'";
        return false;
      }
      out.frames = static_cast<long long>(frames);
    } else if (a == "--dt") {
      if (!value(v)) return false;
      // 0 must not pass: app/run.cpp divides 1 by the step to get a frame rate.
      if (!ToNumber(v, n) || !(n > 0 && n <= 1)) {
        error = "--dt needs seconds between 0 and 1, not '" + v + "'";
        return false;
      }
      out.dt = n;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      unsigned long long seed = 0;
      if (!ToWhole(v, std::numeric_limits<uint64_t>::max(), seed)) {
        error = "--seed needs a whole number, not '" + v + "'";
        return false;
      }
      out.engine.seed = seed;
    } else {
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  // Only a plain windowed play uses the player's own data folder: a test,
  // a recording or the game playing itself must not change their progress.
  const bool notPlayersOwn = !out.script.empty() || out.engine.settings.count("record") || out.engine.headless ||
                             out.SelfPlay();
  // Decided after the loop because the flags may come in any order. A --data-dir named by the user
  // wins even for a scripted or headless run.
  out.freshDataDir = notPlayersOwn && !out.Given("--data-dir");
  if (out.engine.settings.count("window") && !IsWindowSize(out.engine.settings["window"])) {
    error = "--window needs WIDTHxHEIGHT, not '" + out.engine.settings["window"] + "'";
    return false;
  }
  return true;
}

}  // namespace bw
