// core_frame: the cost of the engine's frame around plain game code.
//
// 10,000 objects (1,000 roots of ten), a component with OnFrame on each, one
// in ten moving its object every frame, and 1,000 live routines with mixed
// waits. The baseline makes the same virtual OnFrame calls and as many
// coroutine resumes per frame from a bare loop, in the same run.
#include <algorithm>
#include <memory>
#include <vector>

#include "bench/bench.h"
#include "platform/core/engine.h"
#include "platform/core/field_codec.h"

namespace bw::bench {
namespace {

uint64_t gResumes = 0;

class Spinner : public Component {
  BW_COMPONENT(Spinner)
 public:
  bool moves = false;
  int counter = 0;
  void OnFrame() override {
    ++counter;
    if (moves) sceneObject()->setLocalPosition({static_cast<float>(counter & 7), 0.0f, 1.0f});
  }
  Routine Ticks(int kind) {
    for (;;) {
      ++gResumes;
      switch (kind) {
        case 0: co_await NextFrame(); break;
        case 1: co_await WaitSeconds(0.05); break;
        case 2: co_await WaitRealSeconds(0.1); break;
        default: co_await WaitUntil([this] { return counter % 3 == 0; }); break;
      }
    }
  }
};
BW_REGISTER_COMPONENT(Spinner)
void Spinner::Describe(TypeBuilder<Spinner>&) {}

// The baseline's coroutine: resumes forever, suspends every time.
struct Bare {
  struct promise_type {
    Bare get_return_object() { return Bare{coro::coroutine_handle<promise_type>::from_promise(*this)}; }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept {}
  };
  coro::coroutine_handle<promise_type> h;
};
Bare BareLoop() {
  for (;;) {
    ++gResumes;
    co_await coro::suspend_always{};
  }
}

Figures CoreFrame() {
  constexpr int kRoots = 1000, kPerRoot = 10, kRoutines = 1000, kWarmup = 200, kRounds = 5, kFramesPerRound = 200;
  constexpr double kDt = 1.0 / 60.0;
  EngineOptions options;
  options.headless = true;
  options.echoLog = false;
  Engine engine(options);

  std::vector<Spinner*> spinners;
  spinners.reserve(kRoots * kPerRoot);
  for (int r = 0; r < kRoots; ++r) {
    SceneObject* root = SceneObject::Create("Root");
    for (int i = 0; i < kPerRoot; ++i) {
      SceneObject* o = i == 0 ? root : SceneObject::Create("Child", root);
      Spinner* s = o->Attach<Spinner>();
      s->moves = (r * kPerRoot + i) % 10 == 0;
      spinners.push_back(s);
    }
  }
  for (int i = 0; i < kRoutines; ++i) spinners[static_cast<size_t>(i) * 10 + 1]->StartRoutine(spinners[static_cast<size_t>(i) * 10 + 1]->Ticks(i % 4));

  for (int i = 0; i < kWarmup; ++i) engine.Frame(kDt);

  // Baseline: the same calls without the engine around them.
  std::vector<Component*> plain(spinners.begin(), spinners.end());
  std::vector<Bare> bare;
  for (int i = 0; i < kRoutines; ++i) bare.push_back(BareLoop());
  for (Bare& b : bare) b.h.resume();

  // Rounds alternate so that both sides see the same machine load; the
  // fastest round of each counts.
  double engineSeconds = 1e9, baselineSeconds = 1e9;
  uint64_t allocs = 0, resumes = 0;
  for (int round = 0; round < kRounds; ++round) {
    gResumes = 0;
    const uint64_t allocsBefore = AllocationCount();
    engineSeconds = std::min(engineSeconds, Seconds([&] {
      for (int i = 0; i < kFramesPerRound; ++i) engine.Frame(kDt);
    }));
    allocs += AllocationCount() - allocsBefore;
    resumes += gResumes;
    const uint64_t resumesPerFrame = gResumes / kFramesPerRound;
    baselineSeconds = std::min(baselineSeconds, Seconds([&] {
      for (int f = 0; f < kFramesPerRound; ++f) {
        for (Component* c : plain) c->OnFrame();
        for (uint64_t i = 0; i < resumesPerFrame; ++i) bare[i % bare.size()].h.resume();
      }
    }));
  }
  for (Bare& b : bare) b.h.destroy();
  const int kFrames = kRounds * kFramesPerRound;
  const uint64_t resumesPerFrame = resumes / kFrames;

  const double ns = engineSeconds * 1e9 / kFramesPerRound, baseNs = baselineSeconds * 1e9 / kFramesPerRound;
  return {{"ns_per_frame", ns},
          {"baseline_ns_per_frame", baseNs},
          {"ratio", ns / baseNs},
          {"allocs_per_frame", static_cast<double>(allocs) / kFrames},
          {"objects", kRoots * kPerRoot},
          {"routine_resumes_per_frame", resumesPerFrame}};
}

BW_BENCH("core_frame", CoreFrame);

}  // namespace
}  // namespace bw::bench
