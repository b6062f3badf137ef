// autoplay: the game's driver plays every level that has tasks, headless at
// 1/60 s, each in a fresh engine and data folder; one line per level with
// the time it took against the limit, the stars and the frames. A level with
// a task no skill takes yet reports "no-skill".
#include <string>

#include "autoplay/autoplay_driver.h"
#include "bench/bench.h"
#include "bench/bench_engine.h"
#include "levels/game_controller.h"
#include "levels/level.h"
#include "levels/levels_controller.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace bw::bench {
namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr long long kMostFrames = 60LL * 60 * 5;  // five minutes of play

bool HasTasks(const SceneObject* level) {
  Task1 kind;
  for (int i = 0; i < level->childCount(); ++i)
    if (TaskKindInName(level->child(i)->name(), kind)) return true;
  return false;
}

// Plays `level`; fills `levelsWithTasks` (1-based numbers) when given.
Figures PlayLevel(int level, std::vector<int>* levelsWithTasks) {
  const ScratchDir dataDir;
  EngineOptions options = GameContentOptions(dataDir);
  options.settings["autoplay"] = "1";
  options.settings["level"] = std::to_string(level);
  Figures out = {{"level", level}};
  {
    Engine engine(options);
    if (!LoadGameplayScene(engine)) {
      out["error"] = "cannot load the gameplay scene";
    } else {
      for (long long i = 0; i < kMostFrames && !engine.quitRequested(); ++i) engine.Frame(kDt);
      const AutoplayResult& r = AutoplayDriver::LastResult();
      if (r.level == level) {
        out["result"] = r.result;
        out["time"] = r.time;
        out["limit"] = r.limit;
        out["stars"] = r.stars;
        out["frames"] = r.frames;
      } else {
        out["result"] = "unfinished";
      }
      const GameController* hub = GameController::instance;
      if (levelsWithTasks && hub && hub->m_levelController) {
        const SceneObject* levels = hub->m_levelController->sceneObject();
        for (int i = 0; i < levels->childCount(); ++i)
          if (HasTasks(levels->child(i))) levelsWithTasks->push_back(i + 1);
      }
    }
    engine.Shutdown();
  }
  return out;
}

Figures Run() {
  std::vector<int> levels;
  Figures lines = Figures::array();
  Figures first = PlayLevel(1, &levels);
  for (int level : levels) lines.push_back(level == 1 ? first : PlayLevel(level, nullptr));
  if (levels.empty()) lines.push_back(first);
  return lines;
}

}  // namespace

BW_BENCH("autoplay", Run);

}  // namespace bw::bench
