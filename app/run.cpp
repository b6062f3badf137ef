#include "app/run.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/script.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace bw {
namespace {

int StartSceneIndex(const Engine& engine, const std::string& scene) {
  if (scene.empty()) return 0;
  char* end = nullptr;
  const long n = std::strtol(scene.c_str(), &end, 10);
  if (end && *end == '\0') return static_cast<int>(n);
  const auto& list = engine.buildList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == scene) return static_cast<int>(i);
  return -1;
}

}  // namespace

int RunGame(const LaunchOptions& options) {
  Engine engine(options.engine);
  if (!engine.LoadProject()) return 1;
  const int start = StartSceneIndex(engine, options.scene);
  if (start < 0 || start >= static_cast<int>(engine.buildList().size())) {
    Log::Error("there is no scene '" + options.scene + "' in the build list");
    return 1;
  }
  Session session;
  const bool scripted = !options.script.empty();
  if (scripted) {
    std::string error;
    if (!session.Load(options.script, error)) {
      Log::Error(error);
      return 1;
    }
  }
  if (!options.engine.headless && !engine.hasWindow()) {
    Log::Error("this build cannot open a window; run with --headless");
    return 1;
  }
  if (!engine.LoadSceneNow(start)) return 1;

  const bool headless = options.engine.headless;
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  long long frames = 0;
  while (!engine.quitRequested()) {
    if (options.frames >= 0 && frames >= options.frames) break;
    double dt = options.dt;
    if (!headless) {
      // Real time, paced to the target frame rate (vsync paces it otherwise).
      const int fps = engine.targetFrameRate;
      if (fps > 0) {
        const auto frameTime = std::chrono::duration<double>(1.0 / fps);
        const auto wake = last + std::chrono::duration_cast<Clock::duration>(frameTime);
        if (Clock::now() < wake) std::this_thread::sleep_until(wake);
      }
      const auto now = Clock::now();
      dt = std::chrono::duration<double>(now - last).count();
      last = now;
    }
    engine.Frame(dt);
    ++frames;
    if (scripted) {
      session.Tick(engine);
      if (session.finished()) break;
    }
  }
  engine.Shutdown();
  if (scripted) {
    if (session.failed()) {
      std::fprintf(stderr, "%s\n", session.failure().c_str());
      return 1;
    }
    if (!session.finished()) {
      std::fprintf(stderr, "%s: the session did not reach its end within %lld frames\n", options.script.c_str(),
                   frames);
      return 1;
    }
  }
  return 0;
}

}  // namespace bw
