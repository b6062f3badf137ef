// The browser's frame loop: one frame per animation frame of the page. The
// page lives on after main() returns, so the run is kept until it is over.
//
// The page (and its test) may ask the running game a few questions through
// bw_probe(): where a button is, which scene is up, a stored setting, what
// the frames cost.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "autoplay/autoplay_input.h"
#include "platform/core/engine.h"
#include "platform/core/prefs.h"
#include "platform/render/screen.h"

namespace bw {
namespace {

// The cost of the last frames on the main thread (the game's work and its
// GL calls) and the time from one frame to the next, in milliseconds.
struct FrameCosts {
  static constexpr size_t kKept = 240;
  double cost[kKept] = {};
  double interval[kKept] = {};
  size_t count = 0;
  double lastStart = 0.0;
  std::string scene;  // the scene they were spent in; a new scene starts over

  void Add(const std::string& now, double start, double ms) {
    if (now != scene) {
      scene = now;
      count = 0;
    }
    cost[count % kKept] = ms;
    interval[count % kKept] = count ? start - lastStart : ms;
    lastStart = start;
    ++count;
  }
  double Mean(const double* values) const {
    const size_t n = count < kKept ? count : kKept;
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) sum += values[i];
    return n ? sum / static_cast<double>(n) : 0.0;
  }
};
FrameCosts gCosts;

// A headless run (a test's) has no picture to wait for: it takes frames for
// up to this long per animation frame, and the page stays free to answer.
constexpr double kHeadlessSliceMs = 8.0;

bool RunHeadless() {
  const Engine* engine = Engine::Current();
  return engine && engine->options().headless;
}

void OneFrame(void* arg) {
  auto* run = static_cast<FrameDriver*>(arg);
  const double start = emscripten_get_now();
  bool goesOn = run->Frame(false);
  while (goesOn && RunHeadless() && emscripten_get_now() - start < kHeadlessSliceMs) goesOn = run->Frame(false);
  if (Engine* engine = Engine::Current()) gCosts.Add(engine->activeSceneName(), start, emscripten_get_now() - start);
  if (goesOn) return;
  emscripten_cancel_main_loop();
  const int code = run->Finish();
  delete run;
  std::fprintf(stderr, "bridgeworks: the run ended (exit code %d)\n", code);
  EM_ASM({ if (Module.onRunEnded) Module.onRunEnded($0); }, code);
}

// The centre of the one button bound to `op`, in page pixels from the top left.
std::string WidgetAnswer(const std::string& op) {
  const std::vector<Widget*> found = WidgetsBoundTo(op.c_str());
  Vec2 at;
  if (found.size() != 1 || !WidgetCentre(found[0], at)) return "null";
  const double ratio = Screen::pixelRatio() > 0.0f ? Screen::pixelRatio() : 1.0f;
  char text[96];
  std::snprintf(text, sizeof text, "{\"x\":%.1f,\"y\":%.1f}", at.x / ratio, (Screen::height() - at.y) / ratio);
  return text;
}

std::string Answer(const std::string& question) {
  const size_t space = question.find(' ');
  const std::string what = question.substr(0, space);
  const std::string arg = space == std::string::npos ? "" : question.substr(space + 1);
  Engine* engine = Engine::Current();
  if (!engine) return "null";
  if (what == "widget") return WidgetAnswer(arg);
  if (what == "scene") return "\"" + engine->activeSceneName() + "\"";
  if (what == "pref") return engine->prefs().Has(arg) ? std::to_string(engine->prefs().ReadInt(arg, 0)) : "null";
  if (what == "frames") {
    char text[200];
    std::snprintf(text, sizeof text, "{\"scene\":\"%s\",\"frames\":%zu,\"mean_ms\":%.3f,\"interval_ms\":%.3f}",
                  gCosts.scene.c_str(), gCosts.count, gCosts.Mean(gCosts.cost), gCosts.Mean(gCosts.interval));
    return text;
  }
  return "null";
}

}  // namespace

bool HostHasThreads() { return false; }

int RunFrameLoop(std::unique_ptr<FrameDriver> run) {
  // Frame rate 0: the browser's animation frames; and no return from here.
  emscripten_set_main_loop_arg(OneFrame, run.release(), 0, 1);
  return 0;
}

}  // namespace bw

// A JSON answer to one question: "widget Type.Operation", "scene",
// "pref KEY", "frames"; null when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* bw_probe(const char* question) {
  static std::string answer;
  answer = bw::Answer(question ? question : "");
  return answer.c_str();
}
#endif
