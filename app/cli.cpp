#include "app/cli.h"

#include <cstdlib>
#include <stdexcept>

namespace bw {

std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/bridgeworks";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/bridgeworks";
  return "./bridgeworks-data";
}

std::string UsageText() {
  return "usage: bridgeworks [--headless] [--frames N] [--dt SECONDS] [--script FILE]\n"
         "                  [--scene N|NAME] [--content DIR] [--data-dir DIR] [--seed N]\n"
         "                  [--window WxH] [--fullscreen] [--screenshot FILE] [--record FILE]\n"
         "                  [--no-threads] [--autoplay] [--set KEY=VALUE] [--help] [--version]\n"
         "--record FILE writes what the player does as a session that replays it:\n"
         "  bridgeworks --headless --script FILE\n"
         "--autoplay plays the gameplay scene's level by itself (--set autoplay=keys: with the keys);\n"
         "  headless it exits 0 when the level is complete, 1 when it is not\n";
}

namespace {
bool ToNumber(const std::string& text, double& out) {
  try {
    size_t used = 0;
    out = std::stod(text, &used);
    return used == text.size();
  } catch (const std::exception&) {
    return false;
  }
}
}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, LaunchOptions& out, std::string& error) {
  out.engine.contentDir = BW_DEFAULT_CONTENT_DIR;
  out.engine.dataDir = DefaultDataDir();
  out.engine.headless = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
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
    out.given.push_back(a);
    if (a == "--help" || a == "-h") out.help = true;
    else if (a == "--version") out.version = true;
    else if (a == "--headless") out.engine.headless = true;
    else if (a == "--fullscreen") out.engine.settings["fullscreen"] = "1";
    else if (a == "--no-threads") out.engine.threads = false;
    else if (a == "--autoplay") out.engine.settings.emplace("autoplay", "1");
    else if (a == "--content") { if (!value(out.engine.contentDir)) return false; }
    else if (a == "--data-dir") { if (!value(out.engine.dataDir)) return false; }
    else if (a == "--scene") { if (!value(out.scene)) return false; }
    else if (a == "--script") { if (!value(out.script)) return false; }
    else if (a == "--screenshot" || a == "--record" || a == "--window") {
      if (!value(v)) return false;
      out.engine.settings[a.substr(2)] = v;
    } else if (a == "--set") {
      if (!value(v)) return false;
      const size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0) {
        error = "--set needs KEY=VALUE";
        return false;
      }
      out.engine.settings[v.substr(0, eq)] = v.substr(eq + 1);
    } else if (a == "--frames") {
      if (!value(v)) return false;
      if (!ToNumber(v, n) || n < 0 || n != static_cast<long long>(n)) {
        error = "--frames needs a whole number, not '" + v + "'";
        return false;
      }
      out.frames = static_cast<long long>(n);
    } else if (a == "--dt") {
      if (!value(v)) return false;
      if (!ToNumber(v, n) || !(n > 0 && n <= 1)) {
        error = "--dt needs seconds between 0 and 1, not '" + v + "'";
        return false;
      }
      out.dt = n;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      if (!ToNumber(v, n) || n < 0) {
        error = "--seed needs a whole number, not '" + v + "'";
        return false;
      }
      out.engine.seed = static_cast<uint64_t>(n);
    } else {
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  if (out.engine.settings.count("window")) {
    const std::string& w = out.engine.settings["window"];
    const size_t x = w.find('x');
    double ww = 0, hh = 0;
    if (x == std::string::npos || !ToNumber(w.substr(0, x), ww) || !ToNumber(w.substr(x + 1), hh) || ww < 64 ||
        hh < 64 || ww > 16384 || hh > 16384) {
      error = "--window needs WIDTHxHEIGHT, not '" + w + "'";
      return false;
    }
  }
  return true;
}

}  // namespace bw
