#include "app/run.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <stdlib.h>
#include <thread>

#include "app/cli.h"
#include "app/frame_loop.h"
#include "app/pose_hash.h"
#include "app/script.h"
#include "autoplay/autoplay_driver.h"
#include "game/stored_keys.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/input/input_recorder.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"

namespace bw {
namespace {

// What the session's opening lines ask for, where the command line left it open.
// Files it asks to be written stay inside its output folder.
bool ApplyHeader(const Session& session, LaunchOptions& o, std::string& error) {
  const SessionHeader& h = session.header();
  if (!h.content.empty() && !o.Given("--content")) o.engine.contentDir = h.content;
  if (!h.scene.empty() && !o.Given("--scene")) o.scene = h.scene;
  if (h.seed && !o.Given("--seed")) o.engine.seed = *h.seed;
  if (h.dt && !o.Given("--dt")) o.dt = *h.dt;
  for (const auto& [key, value] : h.settings) {
    if (!CheckLaunchSetting(key, value, error)) return false;
    std::string path = value;
    if ((key == "record" || key == "screenshot") && !session.outputFolder().Resolve(value, path, error)) {
      error = "# set: " + key + ": " + error;
      return false;
    }
    o.engine.settings.emplace(key, path);
  }
  return true;
}

// Whether a picture can be written at `path` (its folder exists and takes files).
bool CanWriteFile(const std::string& path, std::string& why) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    why = "it is a folder";
    return false;
  }
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  const std::string dir = parent.empty() ? "." : parent.string();
  if (::access(dir.c_str(), W_OK) != 0) {
    why = std::strerror(errno);
    return false;
  }
  return true;
}

// A scene given by number: at most nine digits, so it always fits an int.
bool ToSceneNumber(const std::string& scene, long& n) {
  if (scene.empty() || scene.size() > 9 || !std::all_of(scene.begin(), scene.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  n = std::strtol(scene.c_str(), nullptr, 10);
  return true;
}

// Launch settings a recording leaves out: how the run looks and sounds and where it
// writes (the window size is taken from the screen itself).
bool LeavesPlayAlone(const std::string& key) {
  static const char* const keys[] = {"record", "screenshot", "fullscreen", "vsync", "msaa", "anisotropy",
                                     "render", "window", "audio", nullptr};
  for (const char* const* k = keys; *k; ++k)
    if (key == *k) return true;
  return false;
}

int StartSceneIndex(const std::string& scene) {
  if (scene.empty()) return 0;
  long n = 0;
  if (ToSceneNumber(scene, n)) return static_cast<int>(n);
  if (std::all_of(scene.begin(), scene.end(), [](char c) { return c >= '0' && c <= '9'; })) return -1;
  return SceneLoader::BuildIndexOf(scene);
}

// The content folder as the replay will look for it: relative to the working
// folder when it is inside it (so the file replays from the source tree too).
std::string ContentForReplay(const std::string& dir) {
  std::error_code ec;
  const std::filesystem::path relative = std::filesystem::relative(dir, ec);
  const std::string text = relative.generic_string();
  if (ec || text.empty() || text.rfind("..", 0) == 0) return dir;
  return text;
}

// The opening lines of a recording: everything the replay needs to start as this run did.
std::vector<std::string> RecordingHeader(const LaunchOptions& o, const Engine& engine, int startScene) {
  char dt[64];
  std::snprintf(dt, sizeof dt, "%.17g", o.dt);
  std::vector<std::string> lines = {
      "# content: " + ContentForReplay(o.engine.contentDir),
      "# Recorded with bridgeworks --record; replay: bridgeworks --headless --script THIS_FILE",
      "# scene: " + engine.buildList()[static_cast<size_t>(startScene)],
      "# seed: " + std::to_string(o.engine.seed),
      std::string("# dt: ") + dt,
      "# set: window=" + std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()),
  };
  for (const auto& [key, value] : o.engine.settings)
    if (!LeavesPlayAlone(key)) lines.push_back("# set: " + key + "=" + value);
  return lines;
}

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};

// A data folder of this run's own, removed when the run ends: only a plain
// windowed play touches the player's settings and logs.
class ScratchDataDir {
 public:
  ScratchDataDir() = default;
  ScratchDataDir(const ScratchDataDir&) = delete;
  ScratchDataDir& operator=(const ScratchDataDir&) = delete;
  ~ScratchDataDir() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  bool Make(std::string& error) {
    std::error_code ec;
    std::string name = (std::filesystem::temp_directory_path(ec) / "bridgeworks-XXXXXX").string();
    if (ec || !mkdtemp(name.data())) {
      error = "cannot make a temporary data folder: " + std::string(ec ? ec.message() : std::strerror(errno));
      return false;
    }
    path_ = name;
    return true;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The last save failed (a full disk, a data folder gone read-only): the log
// has it, and so do the terminal and, in a window, the player.
void TellUnsavedProgress(Engine& engine, bool dialog) {
  const PrefsStore& prefs = engine.prefs();
  if (!prefs.dirty() || prefs.saveError().empty()) return;
  const std::string text = "Your progress could not be saved to " + prefs.file() + ": " + prefs.saveError() + ".";
  std::fprintf(stderr, "bridgeworks: %s\n", text.c_str());
  if (RenderSystem* render = RenderSystem::Get(); render && dialog) render->Alert("Bridgeworks", text);
}

// What the terminal line calls a run that is not a plain windowed play.
const char* RunKind(const LaunchOptions& options) {
  if (!options.script.empty()) return "a scripted";
  if (options.engine.settings.count("record")) return "a recorded";
  if (options.SelfPlay()) return "a self-play";
  return "a headless";
}

// Points the run at `scratch`, a fresh folder, and says so.
bool UseScratchDataDir(ScratchDataDir& scratch, const char* kind, LaunchOptions& options) {
  std::string error;
  if (!scratch.Make(error)) {
    std::fprintf(stderr, "bridgeworks: %s\n", error.c_str());
    return false;
  }
  options.engine.dataDir = scratch.path();
  std::fprintf(stderr, "bridgeworks: %s run: settings and logs in %s, removed at exit (--data-dir DIR keeps them)\n",
               kind, scratch.path().c_str());
  return true;
}

// A windowed run that must take the frames a headless one takes (a recording
// and its headless replay, a pose hash and its pinned value).
void PlayAsHeadless(EngineOptions& engine) {
  engine.lockstep = true;
  // Workers that poll unless the run is headless would finish in other
  // frames; run inline, they take the frames a headless run's join takes.
  engine.threads = false;
  // A sound device ends clips by its own clock, not the game's; silent
  // voices last their length in game time, as in a headless run.
  engine.settings.emplace("audio", "silent");
}

// Frames per second a windowed run is held to: the game's target rate, else
// the frame step's, so a run without vsync does not spin.
int PacedFrameRate(const Engine& engine, double dt) {
  return engine.targetFrameRate > 0 ? engine.targetFrameRate : static_cast<int>(std::lround(1.0 / dt));
}

// One run of the game from its start to its exit code. The frame loop that
// drives it is the host's (app/frame_loop.h): a plain loop on the desktop,
// the browser's animation frames in a page.
class GameRun final : public FrameDriver {
 public:
  explicit GameRun(const LaunchOptions& launch) : options_(launch) {}

  // Everything up to the first frame; false with exitCode() set when the run
  // ends before it.
  bool Start();
  bool Frame(bool paced) override;
  int Finish() override;
  int exitCode() const { return exitCode_; }

 private:
  bool Fail(int code) {
    exitCode_ = code;
    return false;
  }

  LaunchOptions options_;
  Session session_;
  bool scripted_ = false;
  bool autoplay_ = false;
  bool fixedStep_ = false;
  bool poseHash_ = false;
  std::string recordFile_;
  ScratchDataDir scratch_;
  std::unique_ptr<Engine> engine_;
  InputRecorder* recorder_ = nullptr;
  std::chrono::steady_clock::time_point last_;
  long long frames_ = 0;
  int exitCode_ = 0;
};

bool GameRun::Start() {
  LaunchOptions& options = options_;
  Session& session = session_;
  scripted_ = !options.script.empty();
  const bool scripted = scripted_;
  if (scripted) {
    std::string error;
    if (!session.Load(options.script, error)) {
      Log::Error(error);
      return Fail(1);
    }
    if (!options.outDir.empty()) session.SetOutputFolder(options.outDir);
    if (!ApplyHeader(session, options, error)) {
      Log::Error(options.script + ": " + error);
      return Fail(1);
    }
  }
  const std::string screenshot = options.engine.Setting("screenshot");
  if (std::string why; !screenshot.empty() && !CanWriteFile(screenshot, why)) {
    std::fprintf(stderr, "bridgeworks: cannot write the screenshot %s: %s\n", screenshot.c_str(), why.c_str());
    return Fail(2);
  }
  // A player's run gets a fresh seed, so the tips and jingles vary from run
  // to run; headless and scripted runs keep theirs so they replay alike (a
  // recording writes down whichever seed it played with).
  if (!options.engine.headless && !scripted && !options.Given("--seed"))
    options.engine.seed = std::random_device{}();
  if (!options.engine.headless) {
    std::string why;
    if (!RenderSystem::DisplayFound(why)) {
      std::fprintf(stderr, "bridgeworks: %s\n", why.c_str());
      return Fail(1);
    }
  }
  // A recording that cannot be written must say so before anything is played.
  recordFile_ = options.engine.Setting("record");
  std::unique_ptr<std::FILE, FileCloser> recordTo;
  if (!recordFile_.empty()) {
    recordTo.reset(std::fopen(recordFile_.c_str(), "w"));
    if (!recordTo) {
      std::fprintf(stderr, "bridgeworks: cannot write the recording %s: %s\n", recordFile_.c_str(),
                   std::strerror(errno));
      return Fail(2);
    }
    PlayAsHeadless(options.engine);
  }
  // A run that reports its pose hash plays as a headless one would, so a
  // window or a browser page hashes alike.
  poseHash_ = options.engine.Setting("posehash") == "1";
  if (poseHash_) PlayAsHeadless(options.engine);
  if (options.freshDataDir && !UseScratchDataDir(scratch_, RunKind(options), options)) return Fail(1);
  if (!HostHasThreads()) options.engine.threads = false;

  engine_ = std::make_unique<Engine>(options.engine);
  Engine& engine = *engine_;
  StoredKeys::DeclareMergeRules(engine.prefs());
  if (!engine.LoadProject() || engine.contentRefused()) return Fail(1);
  // The game plays itself in the gameplay scene, where it starts unless told otherwise.
  autoplay_ = options.SelfPlay();
  if (autoplay_ && options.scene.empty()) options.scene = "gameplay";
  const int start = StartSceneIndex(options.scene);
  if (start < 0 || start >= static_cast<int>(engine.buildList().size())) {
    Log::Error("there is no scene '" + options.scene + "' in the build list");
    return Fail(1);
  }
  if (!options.engine.headless && !engine.hasWindow()) {
    // The render system has said why it has no window.
    if (!RenderSystem::Get()) Log::Error("this build cannot open a window; run with --headless");
    return Fail(1);
  }
  recorder_ = InputRecorder::Get();
  if (recordTo) {
    if (!recorder_) {
      Log::Error("this build cannot record input");
      return Fail(1);
    }
    recorder_->Start(recordTo.release(), RecordingHeader(options, engine, start));
    InputRecorder* recorder = recorder_;
    session.SetCommandEcho([recorder](const std::vector<std::string>& words) { recorder->NoteCommand(words); });
  }
  if (!engine.LoadSceneNow(start) || engine.contentRefused()) return Fail(1);

  // A recording plays at the fixed step whatever the clock does, as its replay
  // will; so does a pose hash, as its pinned headless value did.
  fixedStep_ = options.engine.headless || poseHash_ || (recorder_ && recorder_->recording());
  last_ = std::chrono::steady_clock::now();
  if (scripted) session.Tick(engine);  // its `frame 0` lines
  return true;
}

bool GameRun::Frame(bool paced) {
  Engine& engine = *engine_;
  if (engine.quitRequested()) return false;
  if (options_.frames >= 0 && frames_ >= options_.frames) return false;
  double dt = options_.dt;
  if (!options_.engine.headless) {
    using Clock = std::chrono::steady_clock;
    // Paced to the target frame rate whether vsync holds the swap or not (a
    // recording, to its step); a host that paces frames itself is not.
    if (paced) {
      const auto frameTime = std::chrono::duration<double>(1.0 / PacedFrameRate(engine, options_.dt));
      const auto wake = last_ + std::chrono::duration_cast<Clock::duration>(frameTime);
      if (Clock::now() < wake) std::this_thread::sleep_until(wake);
    }
    const auto now = Clock::now();
    if (!fixedStep_) dt = std::chrono::duration<double>(now - last_).count();
    last_ = now;
  }
  engine.Frame(dt);
  ++frames_;
  if (engine.contentRefused()) return false;  // a scene or file it needs was refused
  if (scripted_) {
    session_.Tick(engine);
    if (session_.finished()) return false;
  }
  return !engine.quitRequested();
}

int GameRun::Finish() {
  Engine& engine = *engine_;
  bool recorded = true;
  if (recorder_ && recorder_->recording()) {
    std::string error;
    recorded = recorder_->Finish(error);
    if (!recorded) std::fprintf(stderr, "bridgeworks: %s: %s\n", recordFile_.c_str(), error.c_str());
  }
  if (poseHash_ && !engine.contentRefused()) {
    std::printf("%s\n", PoseHashLine(ScenePoseHash(engine)).c_str());
    std::fflush(stdout);
  }
  engine.Shutdown();
  // A dialog waits for a person: only a plain play, whose progress it is, shows one.
  TellUnsavedProgress(engine, !options_.freshDataDir);
  if (engine.contentRefused()) return 1;
  if (scripted_) {
    if (session_.failed()) {
      std::fprintf(stderr, "%s\n", session_.failure().c_str());
      return 1;
    }
    if (!session_.finished()) {
      std::fprintf(stderr, "%s: the session did not reach its end within %lld frames\n", options_.script.c_str(),
                   frames_);
      return 1;
    }
  }
  if (!recorded) return 1;
  // A headless autoplay says whether it finished the level.
  if (autoplay_ && options_.engine.headless && !scripted_) {
    if (AutoplayDriver::LastResult().level > 0) std::printf("%s\n", AutoplayDriver::LastResult().Json().c_str());
    return AutoplayDriver::ExitCode() == 0 ? 0 : 1;
  }
  return 0;
}

}  // namespace

int RunGame(const LaunchOptions& launch) {
  auto run = std::make_unique<GameRun>(launch);
  if (!run->Start()) return run->exitCode();
  return RunFrameLoop(std::move(run));
}

}  // namespace bw
