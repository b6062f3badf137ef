/*
 * Runs the game frame by frame: one pass advances the clocks, steps physics in fixed slices, calls
 * component hooks, resumes timed routines, then removes queued objects and switches scenes before
 * rendering. Objects and components live in an owned tree while the frame lists hold plain
 * pointers into it, so a component must leave its lists and lose its routines before it is
 * deleted. Destroy and scene requests made by hooks are therefore queued and carried out near the
 * end of the frame. LoadProject has to fill the build list before a scene can be loaded, as scene
 * numbers index it.
 */
#include "platform/core/engine.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/core/core_state.h"
#include "platform/core/field_codec.h"
#include "platform/core/json_file.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene_file.h"
#include "platform/core/time.h"

namespace bw {
namespace {

constexpr double kWaitEpsilon = 1e-6;   // clock sums drift by far less than a frame
constexpr float kMaxDeltaTime = 1.0f / 3.0f;  // a stall never asks for more fixed steps than this

// Makes one prefix per round: "a/b/c" gives "a", "a/b", then the whole path once find returns
// npos. A folder that exists already counts as made. The search starts at pos + 1, so the leading
// slash of "/a/b" is passed over and "/a" comes first.
bool MakeDirs(const std::string& path) {
  if (path.empty()) return false;
  std::string partial;
  size_t pos = 0;
  while (pos != std::string::npos) {
    pos = path.find('/', pos + 1);
    partial = path.substr(0, pos);
    if (partial.empty()) continue;
    if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

bool RegisterSubsystem(SubsystemFactory factory) {
  const int slot = FrameSlot(factory.name);
  if (slot < 0) {
    Log::Error(std::string("subsystem '") + factory.name +
               "' has no row in the frame order (platform/core/frame_order.h); it is not made");
    return false;
  }
  auto& factories = TheCoreState().subsystemFactories;
  // An empty make marks a free slot, so the first factory registered under a name stays and a
  // later one changes nothing.
  if (factories[static_cast<size_t>(slot)].make) {
    Log::Error(std::string("subsystem '") + factory.name + "' is registered twice; the second is not made");
    return false;
  }
  factories[static_cast<size_t>(slot)] = std::move(factory);
  return true;
}

// ---- background loads ----------------------------------------------------------

struct Engine::AsyncLoad {
  std::shared_ptr<BackgroundLoad> op;
  std::string file;
  std::thread worker;
  // Set last by Parse. The main thread reads doc and parseError after it has seen true here or has
  // joined the worker, so it does not meet them half written.
  std::atomic<bool> parsed{false};
  nlohmann::json doc;
  std::string parseError;
  // Built on the main thread by AdvanceAsync and kept detached, with no hooks run, until
  // ProcessSceneSwitch attaches them.
  std::vector<std::unique_ptr<SceneObject>> roots;
  bool built = false;

  void Parse() {
    ReadJsonFile(file, doc, parseError);
    parsed = true;
  }
  ~AsyncLoad() {
    // Destroying a std::thread that is still joinable ends the program, so dropping a load midway
    // waits for its parse to finish.
    if (worker.joinable()) worker.join();
  }
};

// ---- construction -----------------------------------------------------------------

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
  Engine*& current = TheCoreState().engine;
  if (current) Log::Error("a second engine was created while one was live");
  // Set before the factories run below, so a subsystem's constructor can already reach this engine
  // through Get().
  current = this;
  Log::SetEcho(options_.echoLog);
  Log::SetEchoDebug(options_.echoDebug);
  if (!options_.dataDir.empty()) {
    if (!MakeDirs(options_.dataDir)) Log::Error("cannot create the data folder " + options_.dataDir);
    Log::OpenFiles(options_.dataDir);
    prefs_.Open(options_.dataDir + "/settings.json");
  }
  // Comes before the subsystems are made, so random numbers drawn while they are built follow from
  // the seed too.
  Random::Seed(options_.seed);
  const auto& factories = TheCoreState().subsystemFactories;
  for (int slot = 0; slot < kFrameSlotCount; ++slot)
    if (const SubsystemFactory& f = factories[static_cast<size_t>(slot)]; f.make) subsystems_[slot] = f.make(*this);
}

Engine::~Engine() {
  Shutdown();
  // In frame order. Each can still be found while it goes (its module's
  // functions may run from its destructor), not after.
  for (std::unique_ptr<Subsystem>& s : subsystems_) {
    // reset() would empty the pointer before the destructor runs. Deleting through get() keeps the
    // slot filled meanwhile, and release() then clears it without a second delete.
    delete s.get();
    s.release();
  }
  Log::CloseFiles();
  Engine*& current = TheCoreState().engine;
  if (current == this) current = nullptr;
}

// Needs a live engine, as it dereferences without a check; Current() gives null when there is
// none.
Engine& Engine::Get() { return *TheCoreState().engine; }
Engine* Engine::Current() { return TheCoreState().engine; }

std::vector<std::string_view> Engine::subsystemNames() const {
  std::vector<std::string_view> names;
  for (int slot = 0; slot < kFrameSlotCount; ++slot)
    if (subsystems_[slot]) names.push_back(kFrameOrder[slot]);
  return names;
}

bool Engine::LoadProject() {
  const std::string file = options_.contentDir + "/project.json";
  nlohmann::json doc;
  std::string error;
  if (!ReadJsonFile(file, doc, error)) {
    Log::Error(error);
    return false;
  }
  if (!doc.is_object()) {
    Log::Error(file + ": not a valid JSON object");
    return false;
  }
  // A file that cannot be read or is not an object leaves the old lists as they were; an error
  // found after this point does not.
  buildList_.clear();
  layers_.clear();
  // The const references keep the returned temporaries alive for the rest of the function. Without
  // a "build" entry the list is empty and refused below; without "layers" there is the one layer
  // "Default".
  const nlohmann::json& build = doc.value("build", nlohmann::json::array());
  const nlohmann::json& layers = doc.value("layers", nlohmann::json::array({"Default"}));
  if (!build.is_array() || !layers.is_array()) {
    Log::Error(file + ": " + (build.is_array() ? "layers" : "build") + ": expected an array of names");
    return false;
  }
  for (const auto& s : build) {
    // The type is tested first because get_ref throws on a value that is not a string. The names
    // later become part of a path under scenes/.
    if (!s.is_string() || s.get_ref<const std::string&>().empty() || !StaysInContent(s.get<std::string>())) {
      Log::Error(file + ": build: every entry must be a scene name");
      return false;
    }
    buildList_.push_back(s.get<std::string>());
  }
  if (buildList_.empty()) {
    Log::Error(file + ": build: the list of scenes is empty");
    return false;
  }
  for (const auto& l : layers) {
    // The size is tested before the push, so the 32nd name is still taken and the 33rd is refused.
    if (!l.is_string() || layers_.size() >= 32) {
      Log::Error(file + ": layers: at most 32 names");
      return false;
    }
    layers_.push_back(l.get<std::string>());
  }
  return true;
}

void Engine::RefuseContent(const std::string& line) {
  // Readers that share a file (the drawn and the solid ground) refuse it once.
  if (std::find(refusals_.begin(), refusals_.end(), line) == refusals_.end()) {
    Log::Error(line);
    refusals_.push_back(line);
  }
  contentRefused_ = true;
}

// A layer's number is its position in project.json. The first match wins, and an unknown name
// gives -1.
int Engine::LayerFromName(std::string_view name) const {
  for (size_t i = 0; i < layers_.size(); ++i)
    if (layers_[i] == name) return static_cast<int>(i);
  return -1;
}

const std::string& Engine::activeSceneName() const {
  // Gives the returned reference something lasting to point at while no scene is active.
  static const std::string none;
  return activeScene_ >= 0 && activeScene_ < static_cast<int>(buildList_.size())
             ? buildList_[static_cast<size_t>(activeScene_)]
             : none;
}

// ---- objects --------------------------------------------------------------------------

SceneObject* Engine::NewObject(std::string name, SceneObject* parent) {
  std::unique_ptr<SceneObject> o(new SceneObject(std::move(name)));
  return AttachTree(std::move(o), parent);
}

SceneObject* Engine::AttachTree(std::unique_ptr<SceneObject> tree, SceneObject* parent) {
  SceneObject* o = tree.get();
  struct Mark {
    static void Set(SceneObject* g, bool attached) {
      g->attached_ = attached;
      for (auto& c : g->children_) Set(c.get(), attached);
    }
  };
  // A root counts as attached. Under a parent the tree takes over the parent's state, so a tree
  // added to a detached one stays dormant until the whole is attached.
  const bool attached = parent ? parent->attached_ : true;
  Mark::Set(o, attached);
  o->parent_ = parent;
  o->MarkDirty();
  if (parent) parent->children_.push_back(std::move(tree));
  else roots_.push_back(std::move(tree));
  // Left until the tree is marked, linked and owned, so hooks run by the activation find it in its
  // final place.
  if (attached) o->RefreshActive(parent ? parent->activeInTree_ : true);
  return o;
}

void Engine::Reparent(SceneObject* o, SceneObject* newParent, int index) {
  auto& from = o->parent_ ? o->parent_->children_ : roots_;
  auto it = std::find_if(from.begin(), from.end(), [o](const auto& p) { return p.get() == o; });
  // The root of a detached tree has no parent and is not in roots_ either, so it stays with its
  // present owner.
  if (it == from.end()) return;
  std::unique_ptr<SceneObject> owned = std::move(*it);
  from.erase(it);
  auto& to = newParent ? newParent->children_ : roots_;
  // The index counts after the removal above: moving A to 1 in A, B, C first leaves B, C and ends
  // as B, A, C. A negative or too large index appends.
  const size_t at = index < 0 || index > static_cast<int>(to.size()) ? to.size() : static_cast<size_t>(index);
  to.insert(to.begin() + static_cast<std::ptrdiff_t>(at), std::move(owned));
  // A move under the same parent changes the order alone and needs no refresh.
  if (o->parent_ != newParent) {
    o->parent_ = newParent;
    if (newParent) o->carried_ = false;  // only roots are carried
    o->MarkDirty();
    o->RefreshActive(newParent ? newParent->activeInTree_ : true);
  }
}

void Engine::MarkCarried(SceneObject* o) {
  if (o->parent_) {
    Log::Error("only root objects can be carried across scene loads: " + o->path());
    return;
  }
  // UnloadScene passes over roots with this mark.
  o->carried_ = true;
}

void Engine::QueueDestroy(SceneObject* o) {
  if (o->destroyPending_) return;
  o->destroyPending_ = true;
  // The object stays in the tree until ProcessDestroys. The weak token lets that pass find out
  // that the object has gone without touching the pointer; the flag above keeps it to one entry.
  destroyObjects_.push_back({o, o->life_});
}

void Engine::QueueDestroy(Component* c) {
  if (c->destroyPending_) return;
  c->destroyPending_ = true;
  destroyComponents_.push_back({c, c->life_});
}

// ---- lifecycle ------------------------------------------------------------------------

void Engine::OnObjectActivated(SceneObject* o) {
  // Index loop: OnCreate may add components to this very object.
  for (size_t i = 0; i < o->components_.size(); ++i) {
    // A hook of an earlier component may have switched the object off; the remaining components
    // then wait for its next activation.
    if (!o->activeInTree_) return;
    Component* c = o->components_[i].get();
    if (c->destroyPending_) continue;
    if (!c->created_) {
      // Set before the call, so an activation nested inside OnCreate does not run it a second
      // time.
      c->created_ = true;
      c->OnCreate();
      if (!o->activeInTree_) return;
    }
    // live_ is asked again because OnCreate may have led to a nested activation that did this
    // already.
    if (c->enabled_ && !c->live_ && !c->destroyPending_) ComponentBecameLive(c);
  }
}

void Engine::OnObjectDeactivated(SceneObject* o) {
  for (size_t i = 0; i < o->components_.size(); ++i) {
    Component* c = o->components_[i].get();
    // Asked apart from live_, since a component that is not live can still own routines.
    if (c->routines_ > 0) StopRoutinesOf(c);
    if (c->live_) ComponentLeftLive(c);
    if (o->activeInTree_) return;  // reactivated from OnDeactivate
  }
}

void Engine::ComponentBecameLive(Component* c) {
  c->live_ = true;
  const unsigned hooks = c->type().hooks;
  // Until RunFirstFrames has set started_, RunFrameList passes the component over. One made in
  // OnFrame that has a first-frame hook therefore gets no OnLateFrame in that frame. Types without
  // the hook count as started at once.
  if (!c->started_) {
    if (hooks & kHookFirstFrame) firstFrameList_.Add(c);
    else c->started_ = true;
  }
  if (hooks & kHookFrame) frameList_.Add(c);
  if (hooks & kHookPhysicsStep) physicsStepList_.Add(c);
  if (hooks & kHookLateFrame) lateFrameList_.Add(c);
  // Last, so if the hook turns the component off again, ComponentLeftLive finds it in its lists
  // and can take it out.
  c->OnActivate();
}

void Engine::ComponentLeftLive(Component* c) {
  c->live_ = false;
  // Remove ignores a list the component is not in, so the type's hooks need not be looked up.
  firstFrameList_.Remove(c);
  frameList_.Remove(c);
  physicsStepList_.Remove(c);
  lateFrameList_.Remove(c);
  c->OnDeactivate();
}

void Engine::FrameList::Add(Component* c) {
  // slot_ holds the component's index in each list, -1 when absent. It prevents a double entry and
  // lets Remove work without a search.
  if (c->slot_[which] >= 0) return;
  c->slot_[which] = static_cast<int>(items.size());
  items.push_back(c);
}

void Engine::FrameList::Remove(Component* c) {
  const int slot = c->slot_[which];
  if (slot < 0) return;
  // Leaving a hole keeps the other indices unchanged, so a pass walking the list by index neither
  // skips nor repeats a component.
  items[static_cast<size_t>(slot)] = nullptr;
  c->slot_[which] = -1;
  holes = true;
}

// Closes the holes in place and keeps the order: A, hole, C becomes A, C, and C's slot goes from 2
// to 1. Writing is in place because out never passes i.
void Engine::FrameList::Compact() {
  if (!holes) return;
  size_t out = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    Component* c = items[i];
    if (!c) continue;
    c->slot_[which] = static_cast<int>(out);
    items[out++] = c;
  }
  items.resize(out);
  holes = false;
}

// ---- the frame ---------------------------------------------------------------------------

void Engine::Frame(double realDt) {
  if (shutDown_) return;
  ++frameCount_;
  realFrameTime_ = static_cast<float>(realDt);
  realTime_ += realDt;
  // Held (an ad covers the game) or paused (sent to the background, or the
  // window lost the focus, as a phone stops an app that is away): game time
  // stands still.
  frameTime_ = gameHeld_ || paused_ ? 0.0f : std::min(static_cast<float>(realDt), kMaxDeltaTime) * timeScale_;
  // realTime_ took the full realDt, but game time moves by the capped and scaled step: a stall of
  // 1 s at scale 1 adds 1 s to the former and about 0.333 s here.
  gameTime_ += frameTime_;

  for (auto& s : subsystems_)
    if (s) s->BeginFrame();
  StepFixed();
  RunFirstFrames();
  RunFrameList(frameList_, &Component::OnFrame);
  RunRoutines();
  RunFrameList(lateFrameList_, &Component::OnLateFrame);

  ProcessDestroys();
  // Before the switch, so a background load that reaches full progress is switched to in the same
  // frame.
  AdvanceAsync();
  ProcessSceneSwitch();
  ProcessDestroys();  // what the new scene's OnCreate asked to remove (duplicates)
  prefs_.Flush();
  for (auto& s : subsystems_)
    if (s) s->EndFrame();
  for (auto& s : subsystems_)
    if (s) s->Render();
}

void Engine::StepFixed() {
  const float frameDelta = frameTime_;
  // Runs as many whole steps as game time is ahead: 2.5 steps ahead gives two now and leaves the
  // half for later frames. The epsilon lets a step run when rounding leaves the sum a hair short.
  while (fixedTime_ + Clocks::kPhysicsStep <= gameTime_ + kWaitEpsilon) {
    fixedTime_ += Clocks::kPhysicsStep;
    // Code that reads the frame time during a step gets the step's length; the frame's own value
    // is put back after the loop.
    frameTime_ = Clocks::kPhysicsStep;
    inFixedStep_ = true;
    RunFrameList(physicsStepList_, &Component::OnPhysicsStep);
    for (auto& s : subsystems_)
      if (s) s->PhysicsStep(Clocks::kPhysicsStep);
    inFixedStep_ = false;
  }
  frameTime_ = frameDelta;
}

void Engine::RunFirstFrames() {
  // Components that join during the pass land beyond n and wait for the next frame.
  const size_t n = firstFrameList_.items.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = firstFrameList_.items[i];
    if (!c) continue;
    // Taken off and marked as started before the call, so a hook that switches its own component
    // off and on does not queue it again.
    firstFrameList_.Remove(c);
    c->started_ = true;
    c->OnFirstFrame();
  }
  firstFrameList_.Compact();
}

void Engine::RunFrameList(FrameList& list, void (Component::*hook)()) {
  // Components made live during the pass wait for the next frame.
  const size_t n = list.items.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list.items[i];
    // Null is a component that left its place during the pass; one not started is still owed its
    // OnFirstFrame.
    if (c && c->started_) (c->*hook)();
  }
  list.Compact();
}

// ---- routines -------------------------------------------------------------------------------

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine) {
  // From here the engine owns the coroutine frame, and FreeSlot destroys it.
  Routine::Handle h = routine.release();
  if (!h) return {};
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(routines_.size());
    routines_.push_back({});
    // Generations start at 1 and FreeSlot skips 0 on wrap, so no live routine carries 0.
    routines_.back().generation = 1;
  }
  RoutineSlot& s = routines_[slot];
  s.handle = h;
  s.owner = owner;
  s.stopAsked = false;
  ++owner->routines_;
  ++liveRoutines_;
  // Copied before Resume, since the routine may finish there and free its slot. The caller then
  // holds an outdated handle, which StopRoutine ignores.
  const RoutineHandle handle{slot, s.generation};
  Resume(slot);  // runs up to its first wait
  return handle;
}

void Engine::Resume(uint32_t slot) {
  // A coroutine may be destroyed only while suspended. With this set, a stop request from inside
  // the routine just sets stopAsked, and the slot is freed below.
  routines_[slot].running = true;
  Routine::Handle h = routines_[slot].handle;
  h.resume();
  // The vector may have grown while the routine ran: index again.
  RoutineSlot& s = routines_[slot];
  s.running = false;
  if (s.stopAsked || h.done()) FreeSlot(slot);
}

void Engine::FreeSlot(uint32_t slot) {
  RoutineSlot& s = routines_[slot];
  Routine::Handle h = s.handle;
  Component* owner = s.owner;
  s.handle = {};
  s.owner = nullptr;
  s.stopAsked = false;
  // Outdates the handles given out for this slot: one with generation 1 no longer matches once the
  // slot holds 2.
  if (++s.generation == 0) s.generation = 1;
  freeSlots_.push_back(slot);
  --liveRoutines_;
  if (owner) --owner->routines_;
  // Comes after the bookkeeping, because destroying the frame runs the destructors of the
  // routine's locals, and these may start or stop routines and move the vector that s refers to.
  if (h) h.destroy();
}

void Engine::StopRoutine(RoutineHandle handle) {
  if (!handle || handle.slot >= routines_.size()) return;
  RoutineSlot& s = routines_[handle.slot];
  if (s.generation != handle.generation || !s.handle) return;
  if (s.running) s.stopAsked = true;  // freed as soon as it suspends
  else FreeSlot(handle.slot);
}

void Engine::StopRoutinesOf(Component* owner) {
  // The owner's count ends the scan early. A running routine stays counted until it suspends, so
  // in that case the scan goes on to the end.
  for (uint32_t i = 0; i < routines_.size() && owner->routines_ > 0; ++i) {
    RoutineSlot& s = routines_[i];
    if (s.owner != owner || !s.handle) continue;
    if (s.running) s.stopAsked = true;
    else FreeSlot(i);
  }
}

int Engine::liveRoutineCount() const { return liveRoutines_; }

void Engine::RunRoutines() {
  const size_t n = routines_.size();
  for (uint32_t i = 0; i < n; ++i) {
    const RoutineSlot& s = routines_[i];
    if (!s.handle || s.running) continue;
    const WaitState& w = s.handle.promise().wait;
    // Applies to each kind of wait, even one whose time or condition is already met.
    if (frameCount_ < w.notBeforeFrame) continue;
    bool ready = false;
    switch (w.kind) {
      case WaitKind::None:
      case WaitKind::NextFrame: ready = true; break;
      // With wakeAt at 2.0, a clock of 1.9999995 is close enough. Game waits stand still while the
      // game is held or paused; real waits go on.
      case WaitKind::GameSeconds: ready = gameTime_ + kWaitEpsilon >= w.wakeAt; break;
      case WaitKind::RealSeconds: ready = realTime_ + kWaitEpsilon >= w.wakeAt; break;
      case WaitKind::Until: ready = w.predicate(w.predicateData); break;
    }
    // The predicate may have stopped this very routine.
    if (ready && routines_[i].handle) Resume(i);
  }
}

// ---- destroying ------------------------------------------------------------------------------

void Engine::SendDestroy(SceneObject* o) {
  // The flag is cleared first because OnObjectDeactivated stops early when it finds the object
  // active. OnDeactivate thus comes before OnDestroyed, and a parent's hooks before its
  // children's.
  if (o->activeInTree_) {
    o->activeInTree_ = false;
    OnObjectDeactivated(o);
  }
  for (size_t i = 0; i < o->components_.size(); ++i) {
    Component* c = o->components_[i].get();
    // Repeated for what the hooks above may have started meanwhile, and for routines of objects
    // that were already inactive.
    if (c->routines_ > 0) StopRoutinesOf(c);
    if (c->live_) ComponentLeftLive(c);
    // A component that had no OnCreate gets no OnDestroyed either.
    if (c->created_ && !c->destroyed_) {
      c->destroyed_ = true;
      c->OnDestroyed();
    }
    c->life_->alive = false;
  }
  for (size_t i = 0; i < o->children_.size(); ++i) SendDestroy(o->children_[i].get());
  o->life_->alive = false;
}

void Engine::DestroyNow(SceneObject* o) {
  SendDestroy(o);
  // Looked up after the hooks have run, as they may have moved the object or changed the list.
  auto& owner = o->parent_ ? o->parent_->children_ : roots_;
  auto it = std::find_if(owner.begin(), owner.end(), [o](const auto& p) { return p.get() == o; });
  if (it != owner.end()) owner.erase(it);  // deletes the subtree
}

void Engine::ProcessDestroys() {
  // OnDestroyed may queue more, and a queued entry may already have gone with
  // its parent: the life tokens tell.
  while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
    if (!destroyComponents_.empty()) {
      auto [c, token] = destroyComponents_.back();
      destroyComponents_.pop_back();
      // The token is asked first, because c may point to a component already deleted. A token
      // marked not alive means its destroy hooks have already been dealt with.
      if (token.expired() || !c->life_->alive) continue;
      SceneObject* o = c->object_;
      if (o->destroyPending_) continue;  // goes with its object
      if (c->routines_ > 0) StopRoutinesOf(c);
      if (c->live_) ComponentLeftLive(c);
      if (c->created_ && !c->destroyed_) {
        c->destroyed_ = true;
        c->OnDestroyed();
      }
      auto& list = o->components_;
      // Searched for again after OnDestroyed, which may have changed the list. Erasing the entry
      // deletes the component.
      auto it = std::find_if(list.begin(), list.end(), [c = c](const auto& p) { return p.get() == c; });
      if (it != list.end()) list.erase(it);
      continue;
    }
    auto [o, token] = destroyObjects_.back();
    destroyObjects_.pop_back();
    if (token.expired() || !o->life_->alive) continue;
    DestroyNow(o);
  }
  firstFrameList_.Compact();
  frameList_.Compact();
  physicsStepList_.Compact();
  lateFrameList_.Compact();
}

// ---- scenes --------------------------------------------------------------------------------

void Engine::RequestScene(int sceneNumber) {
  if (sceneNumber < 0 || sceneNumber >= static_cast<int>(buildList_.size())) {
    Log::Error("there is no scene " + std::to_string(sceneNumber) + " in the build list");
    return;
  }
  // A later request in the same frame replaces this one; ProcessSceneSwitch picks it up near the
  // end of the frame.
  pendingScene_ = sceneNumber;
}

std::shared_ptr<BackgroundLoad> Engine::RequestBackgroundLoad(int sceneNumber) {
  auto op = std::make_shared<BackgroundLoad>();
  op->sceneIndex_ = sceneNumber;
  if (sceneNumber < 0 || sceneNumber >= static_cast<int>(buildList_.size())) {
    Log::Error("there is no scene " + std::to_string(sceneNumber) + " in the build list");
    // The caller still gets an object, already done, so code waiting for done does not wait for
    // good.
    op->done_ = true;
    return op;
  }
  async_ = std::make_unique<AsyncLoad>();
  async_->op = op;
  async_->file = options_.contentDir + "/scenes/" + buildList_[static_cast<size_t>(sceneNumber)] + ".json";
  // The plain pointer stays valid for the worker: the AsyncLoad sits on the heap and its
  // destructor joins the thread first.
  if (options_.threads) async_->worker = std::thread([load = async_.get()] { load->Parse(); });
  else async_->Parse();
  return op;
}

void Engine::AdvanceAsync() {
  if (!async_) return;
  AsyncLoad& a = *async_;
  // Headless and lockstep runs must take the same number of frames every time
  // (replays depend on it), so they wait for the parse instead of polling it.
  if (lockstep() && a.worker.joinable()) a.worker.join();
  float cap = 0.5f;
  if (a.parsed) {
    if (a.worker.joinable()) a.worker.join();
    if (!a.built) {
      std::string error = a.parseError;
      if (error.empty()) {
        // Built on the main thread; the worker did no more than parse the JSON.
        SceneBuilder builder(options_.contentDir);
        builder.BuildDocument(a.doc, a.file, a.roots, error);
      }
      if (!error.empty()) {
        RefuseContent(error);
        a.op->done_ = true;  // the current scene stays
        async_.reset();
        return;
      }
      a.built = true;
    }
    cap = 1.0f;
  }
  // Moves by a quarter per frame and stops at 0.5 until the scene is built. With the parse done at
  // once, progress from 0 goes 0.25, 0.5, 0.75, 1.0, so the switch comes on the fourth call.
  a.op->progress_ = std::min(cap, a.op->progress_ + 0.25f);
}

// Needs a number inside the build list, which the callers' own requests have checked. The roots it
// fills are detached.
bool Engine::BuildScene(int sceneNumber, std::vector<std::unique_ptr<SceneObject>>& roots) {
  const std::string file =
      options_.contentDir + "/scenes/" + buildList_[static_cast<size_t>(sceneNumber)] + ".json";
  SceneBuilder builder(options_.contentDir);
  std::string error;
  if (!builder.BuildFile(file, roots, error)) {
    RefuseContent(error);
    return false;
  }
  return true;
}

void Engine::UnloadScene() {
  // Back to front so that later roots, which may refer to earlier ones, go first.
  for (size_t i = roots_.size(); i-- > 0;) {
    // Destroy hooks may remove further roots, so the index is checked again before it is used.
    if (i >= roots_.size() || roots_[i]->carried_) continue;
    DestroyNow(roots_[i].get());
  }
  for (auto& s : subsystems_)
    if (s) s->OnSceneUnloaded();
}

void Engine::ProcessSceneSwitch() {
  std::vector<std::unique_ptr<SceneObject>> roots;
  int index = -1;
  if (pendingScene_ >= 0) {
    index = pendingScene_;
    pendingScene_ = -1;
    if (async_) {
      async_->op->done_ = true;  // a direct load replaces a background one
      async_.reset();
    }
    // Built before the old scene is unloaded, so a refused file leaves the current scene running.
    if (!BuildScene(index, roots)) return;
  } else if (async_ && async_->built && async_->op->progress_ >= 1.0f) {
    index = async_->op->sceneIndex_;
    roots = std::move(async_->roots);
    async_->op->done_ = true;
    async_.reset();
  } else {
    return;
  }
  UnloadScene();
  // Set before the roots are attached, so their OnCreate already sees the new scene number and
  // load time.
  activeScene_ = index;
  sceneLoadTime_ = gameTime_;
  for (auto& r : roots) AttachTree(std::move(r), nullptr);
}

bool Engine::LoadSceneNow(int sceneNumber) {
  if (sceneNumber < 0 || sceneNumber >= static_cast<int>(buildList_.size())) {
    Log::Error("there is no scene " + std::to_string(sceneNumber) + " in the build list");
    return false;
  }
  pendingScene_ = sceneNumber;
  const int before = activeScene_;
  // Makes success visible even when the active scene is loaded again: ProcessSceneSwitch sets the
  // number only after a good build, and otherwise -1 remains and the old number is put back.
  activeScene_ = -1;
  ProcessSceneSwitch();
  ProcessDestroys();
  if (activeScene_ != sceneNumber) {
    activeScene_ = before;
    return false;
  }
  return true;
}

// ---- app state -------------------------------------------------------------------------------

void Engine::SetPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  // Written now because a phone may end an app in the background without further notice.
  if (paused) prefs_.Flush();
  struct Walker {
    static void Send(SceneObject* o, bool p) {
      // An inactive object ends the walk for its whole subtree.
      if (!o->activeInTree()) return;
      for (int i = 0; i < o->componentCount(); ++i)
        if (o->component(i)->enabledAndActive()) o->component(i)->OnAppPause(p);
      for (int i = 0; i < o->childCount(); ++i) Send(o->child(i), p);
    }
  };
  for (size_t i = 0; i < roots_.size(); ++i) Walker::Send(roots_[i].get(), paused);
  for (auto& s : subsystems_)
    if (s) s->OnAppPause(paused);
}

void Engine::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  // Waits for a worker that is still parsing.
  async_.reset();
  // The destroy hooks of all roots run while the whole hierarchy still exists; the objects are
  // deleted afterwards, by the clear below.
  for (size_t i = roots_.size(); i-- > 0;) SendDestroy(roots_[i].get());
  roots_.clear();
  // Requests still queued point at objects that have just been deleted.
  destroyObjects_.clear();
  destroyComponents_.clear();
  prefs_.FlushAtExit();  // retried at once; the app tells the player if it still fails
}

// ---- facades -----------------------------------------------------------------------------------

void SceneLoader::LoadScene(int sceneNumber) { Engine::Get().RequestScene(sceneNumber); }
void SceneLoader::LoadScene(std::string_view name) {
  const int index = BuildIndexOf(name);
  if (index < 0) {
    Log::Error("there is no scene named '" + std::string(name) + "' in the build list");
    return;
  }
  Engine::Get().RequestScene(index);
}
std::shared_ptr<BackgroundLoad> SceneLoader::LoadInBackground(int sceneNumber) {
  return Engine::Get().RequestBackgroundLoad(sceneNumber);
}
int SceneLoader::activeSceneIndex() { return Engine::Get().activeScene(); }
const std::string& SceneLoader::activeSceneName() { return Engine::Get().activeSceneName(); }
int SceneLoader::buildListSize() { return static_cast<int>(Engine::Get().buildList().size()); }
// Matches the exact name and gives the first position if it is listed twice, or -1 if it is not
// there.
int SceneLoader::BuildIndexOf(std::string_view name) {
  const auto& list = Engine::Get().buildList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == name) return static_cast<int>(i);
  return -1;
}

}  // namespace bw
