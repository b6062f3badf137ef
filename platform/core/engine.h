#pragma once
// The engine: owns the live hierarchy, the frame lists, the timed routines,
// the clocks, the scenes and the stored settings, and runs the frame:
//
//   input and UI events (subsystems' BeginFrame)
//   fixed steps: OnPhysicsStep, then the physics step, as game time asks
//   OnFirstFrame / OnFrame
//   timed routines
//   OnLateFrame
//   deferred destroys and scene switches, settings written
//   render (subsystems' Render)
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/frame_order.h"
#include "platform/core/object.h"
#include "platform/core/prefs.h"
#include "platform/core/scene.h"

namespace bw {

struct EngineOptions {
  std::string contentDir;   // holds project.json, scenes/, prefabs/...
  std::string dataDir;      // stored settings and logs
  bool headless = true;
  uint64_t seed = 1;
  bool threads = true;      // background parsing on a worker thread
  bool echoLog = true;      // logs to stderr too
  bool echoDebug = true;    // the debug lines too, not only the errors
  // A windowed run that must play exactly as a headless one would (recording
  // a replay): background loads are waited for instead of polled.
  bool lockstep = false;
  // Launch settings for subsystems, from the command line ("window" = "1280x720",
  // "fullscreen" = "1", "screenshot" = FILE, ...).
  std::map<std::string, std::string> settings;
  std::string Setting(const std::string& key, const std::string& fallback = {}) const {
    auto it = settings.find(key);
    return it == settings.end() ? fallback : it->second;
  }
};

// A piece of the framework that takes part in the frame (physics, input,
// rendering, audio). Modules register a factory under their name in the frame
// order (platform/core/frame_order.h); every engine makes one of each.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual void BeginFrame() {}
  virtual void PhysicsStep(float /*dt*/) {}
  virtual void EndFrame() {}
  virtual void Render() {}
  virtual void OnAppPause(bool /*paused*/) {}
  virtual void OnSceneUnloaded() {}
  // True for the subsystem that owns a window and presents frames.
  virtual bool providesWindow() const { return false; }
};

struct SubsystemFactory {
  const char* name;  // its row in kFrameOrder
  std::function<std::unique_ptr<Subsystem>(class Engine&)> make;
};
// False, with an error line, for a name that has no row in the frame order or
// is taken already: the factory is not kept.
bool RegisterSubsystem(SubsystemFactory factory);
#define BW_REGISTER_SUBSYSTEM(NAME, TYPE)                                                          \
  static_assert(::bw::FrameSlot(NAME) >= 0, NAME " has no row in kFrameOrder (platform/core/frame_order.h)"); \
  [[maybe_unused]] static const bool bwSubsystem##TYPE = ::bw::RegisterSubsystem(                 \
      {NAME, [](::bw::Engine& e) { return std::unique_ptr<::bw::Subsystem>(new TYPE(e)); }});

class Engine {
 public:
  explicit Engine(EngineOptions options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this run; exactly one exists at a time.
  static Engine& Get();
  static Engine* Current();

  const EngineOptions& options() const { return options_; }
  // True when every run with the same inputs takes the same frames: headless
  // runs and lockstep ones.
  bool lockstep() const { return options_.headless || options_.lockstep; }

  // Reads content/project.json (build list, layers). False with an error line.
  bool LoadProject();
  // Loads a scene right away (start-up and tests). False with an error line.
  bool LoadSceneNow(int sceneNumber);

  // Runs one frame of `realDt` seconds of real time.
  void Frame(double realDt);
  // Flushes settings and tears the hierarchy down (OnDeactivate, OnDestroyed).
  void Shutdown();

  // App state.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // A content file (a scene, a configuration, a heightmap) was refused with
  // this error line; the run ends with a failed exit (see RunGame).
  void RefuseContent(const std::string& line);
  bool contentRefused() const { return contentRefused_; }
  int targetFrameRate = -1;

  // Build list and layers.
  const std::vector<std::string>& buildList() const { return buildList_; }
  const std::vector<std::string>& layerNames() const { return layers_; }
  int LayerFromName(std::string_view name) const;

  // Live hierarchy.
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  PrefsStore& prefs() { return prefs_; }
  bool hasWindow() const {
    for (const auto& s : subsystems_)
      if (s && s->providesWindow()) return true;
    return false;
  }
  template <class T>
  T* subsystem() const {
    for (const auto& s : subsystems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  // The subsystem in `slot` of the frame order (FrameSlot), null when this
  // engine has none there. T is the type registered under that name.
  template <class T>
  T* subsystemIn(int slot) const {
    return static_cast<T*>(subsystems_[slot].get());
  }
  // The subsystems' names in the order they run (the frame order less the
  // subsystems this program does not register).
  std::vector<std::string_view> subsystemNames() const;

  // Clocks (see Time).
  double gameTime() const { return gameTime_; }
  double realTime() const { return realTime_; }
  uint64_t frameCount() const { return frameCount_; }
  float frameTime() const { return frameTime_; }
  float realFrameTime() const { return realFrameTime_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float s) { timeScale_ = s < 0.0f ? 0.0f : s; }
  // While held (something covers the whole game, such as a full-screen ad)
  // game time stands still whatever the time scale says; the time scale the
  // game set is kept and counts again when the hold ends.
  bool gameHeld() const { return gameHeld_; }
  void setGameHeld(bool held) { gameHeld_ = held; }
  double sceneLoadTime() const { return sceneLoadTime_; }

  // Scenes (see SceneLoader).
  int activeScene() const { return activeScene_; }
  const std::string& activeSceneName() const;
  void RequestScene(int sceneNumber);
  std::shared_ptr<BackgroundLoad> RequestBackgroundLoad(int sceneNumber);

  // Objects (see SceneObject).
  SceneObject* NewObject(std::string name, SceneObject* parent);
  // Puts a detached tree under `parent` (a root when null) and activates it.
  SceneObject* AttachTree(std::unique_ptr<SceneObject> tree, SceneObject* parent);
  void Reparent(SceneObject* o, SceneObject* newParent, int index);
  void QueueDestroy(SceneObject* o);
  void QueueDestroy(Component* c);
  void MarkCarried(SceneObject* o);

  // Lifecycle plumbing called by SceneObject and Component.
  void OnObjectActivated(SceneObject* o);    // after activeInTree became true
  void OnObjectDeactivated(SceneObject* o);  // after activeInTree became false
  void ComponentBecameLive(Component* c);
  void ComponentLeftLive(Component* c);

  // Routines.
  RoutineHandle StartRoutine(Component* owner, Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopRoutinesOf(Component* owner);
  int liveRoutineCount() const;

 private:
  struct RoutineSlot {
    Routine::Handle handle;
    Component* owner = nullptr;
    uint32_t generation = 0;
    bool running = false;    // inside resume: destroy when it suspends
    bool stopAsked = false;
  };
  // A list of components called every frame; removals leave holes that are
  // closed after the pass, so the list may change while it is walked.
  struct FrameList {
    std::vector<Component*> items;
    bool holes = false;
    int which = 0;
    void Add(Component* c);
    void Remove(Component* c);
    void Compact();
  };

  void StepFixed();
  void RunFirstFrames();
  void RunFrameList(FrameList& list, void (Component::*hook)());
  void RunRoutines();
  void Resume(uint32_t slot);
  void FreeSlot(uint32_t slot);
  void ProcessDestroys();
  void ProcessSceneSwitch();
  void UnloadScene();
  bool BuildScene(int sceneNumber, std::vector<std::unique_ptr<SceneObject>>& roots);
  void DestroyNow(SceneObject* o);
  void SendDestroy(SceneObject* o);
  void AdvanceAsync();

  EngineOptions options_;
  // By frame slot; empty where this program registers nothing.
  std::unique_ptr<Subsystem> subsystems_[kFrameSlotCount];
  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<std::string> buildList_;
  std::vector<std::string> layers_;
  PrefsStore prefs_;

  FrameList firstFrameList_{{}, false, 0};
  FrameList frameList_{{}, false, 1};
  FrameList physicsStepList_{{}, false, 2};
  FrameList lateFrameList_{{}, false, 3};

  std::vector<RoutineSlot> routines_;
  std::vector<uint32_t> freeSlots_;
  int liveRoutines_ = 0;

  std::vector<std::pair<SceneObject*, std::weak_ptr<LifeToken>>> destroyObjects_;
  std::vector<std::pair<Component*, std::weak_ptr<LifeToken>>> destroyComponents_;

  int activeScene_ = -1;
  int pendingScene_ = -1;
  struct AsyncLoad;
  std::unique_ptr<AsyncLoad> async_;

  double gameTime_ = 0.0, realTime_ = 0.0, fixedTime_ = 0.0, sceneLoadTime_ = 0.0;
  float frameTime_ = 0.0f, realFrameTime_ = 0.0f, timeScale_ = 1.0f;
  bool inFixedStep_ = false;
  bool gameHeld_ = false;
  uint64_t frameCount_ = 0;
  bool paused_ = false;
  bool quitRequested_ = false;
  bool contentRefused_ = false;
  std::vector<std::string> refusals_;
  bool shutDown_ = false;
};

}  // namespace bw
