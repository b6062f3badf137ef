#pragma once
// The engine a benchmark runs the game's content in: headless, quiet, its
// stored data in a scratch folder.
#include "bench/bench.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace bw::bench {

// Options for an engine over the game's own content, storing into `data`.
inline EngineOptions GameContentOptions(const ScratchDir& data) {
  EngineOptions options;
  options.contentDir = BW_CONTENT_DIR;
  options.dataDir = data.path();
  options.headless = true;
  options.echoLog = false;
  return options;
}

// Loads the project and then its gameplay scene; false when either fails.
inline bool LoadGameplayScene(Engine& engine) {
  if (!engine.LoadProject()) return false;
  const int scene = SceneLoader::BuildIndexOf("gameplay");
  return scene >= 0 && engine.LoadSceneNow(scene);
}

// Times `frames` frames of `dt` and counts their heap allocations, into
// `out` as ms_per_frame, allocs_per_frame and frames.
inline void MeasureFrames(Engine& engine, int frames, double dt, Figures& out) {
  const uint64_t allocsBefore = AllocationCount();
  const double seconds = Seconds([&] {
    for (int i = 0; i < frames; ++i) engine.Frame(dt);
  });
  const uint64_t allocs = AllocationCount() - allocsBefore;
  out["ms_per_frame"] = seconds * 1000.0 / frames;
  out["allocs_per_frame"] = static_cast<double>(allocs) / frames;
  out["frames"] = frames;
}

}  // namespace bw::bench
