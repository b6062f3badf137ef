// gameplay_frame: the gameplay scene of level 1 with the dumper driving
// down the site road on the touch panel's pedal, headless. Reports the
// frame's cost and the heap allocations per frame once the level runs
// (the goal is none).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench.h"
#include "bench/bench_engine.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/drive/vehicle_controller.h"
#include "vehicles/my_vehicle_ui_controller.h"

namespace bw::bench {
namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr int kSettleFrames = 90, kDriveWarmup = 60, kFrames = 300;

Figures Run() {
  const ScratchDir dataDir;
  EngineOptions options = GameContentOptions(dataDir);
  Figures out;
  {
    Engine engine(options);
    if (!LoadGameplayScene(engine)) {
      out["error"] = "cannot load the gameplay scene";
    } else {
      for (int i = 0; i < kSettleFrames; ++i) engine.Frame(kDt);
      SceneObject* panel = SceneObject::FindPath("/Canvas/Gameplay/Panels/CarUI", true);
      auto* pedal = panel ? panel->FindComponent<MyVehicleUIController>() : nullptr;
      if (!pedal) {
        out["error"] = "the driving panel is missing";
      } else {
        pedal->ThrottleInput(1);
        for (int i = 0; i < kDriveWarmup; ++i) engine.Frame(kDt);
        MeasureFrames(engine, kFrames, kDt, out);
        // Shows that the frames measured were frames of a machine driving.
        SceneObject* dumper = SceneObject::FindPath("/Roster/Dumper", true);
        auto* drive = dumper ? dumper->FindComponent<VehicleController>() : nullptr;
        out["vehicle_speed"] = drive ? drive->forwardSpeed() : 0.0f;
      }
    }
    engine.Shutdown();
  }
  return out;
}

}  // namespace

BW_BENCH("gameplay_frame", Run);

}  // namespace bw::bench
