// gameplay_frame_scoop: the gameplay scene of level 4 with the excavator-
// tank at work on its arm levers, headless: the boom comes down until the
// scoop has dug the pile, then, measured, the boom lifts and the house
// swings round toward the dumper's loading area. Reports the frame's cost
// and the heap allocations per frame (the goal is none).
#include <string>

#include "bench/bench.h"
#include "bench/bench_engine.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "vehicles/touch_axis.h"

namespace bw::bench {
namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr int kSettleFrames = 90, kDigFrames = 400, kFrames = 300;

// The arm lever `name` of the scoop panel, as a finger holds it.
TouchAxis* Lever(const char* name) {
  SceneObject* slider = SceneObject::FindPath(std::string("/Canvas/Gameplay/Panels/ScoopUI/") + name + "/Slider", true);
  return slider ? slider->FindComponent<TouchAxis>() : nullptr;
}

Figures Run() {
  const ScratchDir dataDir;
  EngineOptions options = GameContentOptions(dataDir);
  options.settings["level"] = "4";
  Figures out;
  {
    Engine engine(options);
    if (!LoadGameplayScene(engine)) {
      out["error"] = "cannot load the gameplay scene";
    } else {
      for (int i = 0; i < kSettleFrames; ++i) engine.Frame(kDt);
      TouchAxis* boom = Lever("Boom");
      TouchAxis* swing = Lever("Swing");
      if (!boom || !swing) {
        out["error"] = "the scoop panel is missing";
      } else {
        boom->SetValue(-1.0f);
        for (int i = 0; i < kDigFrames; ++i) engine.Frame(kDt);
        boom->SetValue(1.0f);
        swing->SetValue(1.0f);
        engine.Frame(kDt);
        MeasureFrames(engine, kFrames, kDt, out);
        // Shows that the frames measured were frames of the arm at work after a dig.
        SceneObject* house = SceneObject::FindPath("/Roster/ScoopTank/House", true);
        SceneObject* soil = SceneObject::FindPath("/Roster/ScoopTank/House/Boom/Arm/Bucket/Soil", true);
        out["swing_degrees"] = house ? house->localEuler().y : 0.0f;
        out["soil_in_scoop"] = soil && soil->activeInTree() ? 1 : 0;
      }
    }
    engine.Shutdown();
  }
  return out;
}

}  // namespace

BW_BENCH("gameplay_frame_scoop", Run);

}  // namespace bw::bench
