#include "autoplay/autoplay_driver.h"

#include <cstdio>

#include "autoplay/autoplay_input.h"
#include "autoplay/autoplay_state.h"
#include "flow/dialog_manager.h"
#include "flow/scene_controller.h"
#include "game/stored_keys.h"
#include "levels/game_controller.h"
#include "levels/levels_controller.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/prefs.h"
#include "platform/core/time.h"
#include "platform/core/window_event.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget.h"
#include "vehicles/player_controller.h"

namespace bw {
namespace {

constexpr int kDriverSlot = FrameSlot("autoplay");
// A task that no skill takes for this long ends a headless run.
constexpr float kNoSkillGiveUp = 3.0f;      // game seconds
constexpr long long kNoLevelGiveUp = 600;    // frames of a headless run outside a level
constexpr float kDemoTapInterval = 1.5f;    // real seconds between looks for a button to tap
constexpr float kDemoEndScreenPause = 3.0f; // real seconds the demo shows a level's end screen
constexpr int kPadAxisTakeOver = 8000;      // a stick pushed this far is the player's

// What the player does (not the driver) in a level hands the controls back;
// the menus on the way there are the player's anyway.
void OnWindowEvent(const WindowEvent& e) {
  AutoplayDriver* driver = AutoplayDriver::Get();
  if (!driver || !driver->playing() || AutoplayInput::Injecting() || !GameController::instance) return;
  const bool player = (e.kind == WindowEvent::Kind::Pointer && e.pointer.action == PointerAction::Down) ||
                      (e.kind == WindowEvent::Kind::Key && e.key.action == KeyAction::Down) ||
                      (e.kind == WindowEvent::Kind::PadButton && e.padButton.down) ||
                      (e.kind == WindowEvent::Kind::PadAxis &&
                       (e.padAxis.value > kPadAxisTakeOver || e.padAxis.value < -kPadAxisTakeOver));
  if (player) driver->HandBack();
}

// Whether the end screen `name` is up, as the player sees it.
bool Shown(ScreenName name) {
  const DialogManager* dialogs = DialogManager::instance;
  if (!dialogs) return false;
  for (const DialogScreen& screen : dialogs->Screens)
    if (screen._ScreenName == name && screen.ScreenObject && screen.ScreenObject->activeInTree()) return true;
  return false;
}

// The one widget bound to `op` on screen now, pressed and released at its centre.
bool TapWidgetBoundTo(const char* op) {
  const std::vector<Widget*> found = WidgetsBoundTo(op);
  Vec2 at;
  if (found.size() != 1 || !WidgetCentre(found[0], at)) return false;
  AutoplayInput::Press(0, at);
  AutoplayInput::Release(0, at);
  return true;
}

int TaskCount(const Level& level) {
  int count = 0;
  for (Task1 kind : level.m_Tasks)
    if (kind != Task1::none) ++count;
  return count;
}

// The kind of the level's task `n` by its name ("DrivingTask"); empty for none.
std::string_view KindOf(const Level& level, int n) {
  if (n < 0 || n >= static_cast<int>(level.m_Tasks.size())) return {};
  const std::string* name = EnumInfoOf<Task1>().NameOf(static_cast<int>(level.m_Tasks[static_cast<size_t>(n)]));
  return name ? std::string_view(*name) : std::string_view();
}

}  // namespace

BW_REGISTER_SUBSYSTEM("autoplay", AutoplayDriver)

std::string AutoplayResult::Json() const {
  char line[256];
  std::snprintf(line, sizeof line,
                "{\"level\":%d,\"result\":\"%s\",\"time\":%.2f,\"limit\":%g,\"stars\":%d,\"frames\":%lld,"
                "\"tasks\":%d,\"reported\":%d}",
                level, result.c_str(), static_cast<double>(time), static_cast<double>(limit), stars, frames, tasks,
                reported);
  return line;
}

AutoplayDriver::AutoplayDriver(Engine& engine) : engine_(engine) {
  const std::string how = engine.options().Setting("autoplay");
  on_ = !how.empty() && how != "0";
  keyboard_ = how == "keys";
  // A new run's outcome starts undecided; the skills stay registered.
  TheAutoplayState().exitCode = -1;
  TheAutoplayState().lastResult = AutoplayResult{};
  AddWindowEventListener("autoplay", &OnWindowEvent);
  if (!on_) return;
  for (const AutoplaySkillEntry& entry : AutoplaySkills()) skills_.push_back(entry.make());
}

AutoplayDriver::~AutoplayDriver() { RemoveWindowEventListener("autoplay"); }

AutoplayDriver* AutoplayDriver::Get() {
  Engine* e = Engine::Current();
  return e ? e->subsystemIn<AutoplayDriver>(kDriverSlot) : nullptr;
}
int AutoplayDriver::ExitCode() { return TheAutoplayState().exitCode; }
const AutoplayResult& AutoplayDriver::LastResult() { return TheAutoplayState().lastResult; }

void AutoplayDriver::HandBack() {
  if (handedBack_) return;
  DropSkill();
  handedBack_ = true;
  Log::Debug("autoplay: the player took the controls");
}

void AutoplayDriver::DropSkill() {
  if (skill_) skill_->LetGo();
  skill_ = nullptr;
}

void AutoplayDriver::OnSceneUnloaded() {
  DropSkill();
  finished_ = false;
  frames_ = 0;
  withoutSkill_ = 0.0f;
}

void AutoplayDriver::EndFrame() {
  if (!playing()) return;
  GameController* hub = GameController::instance;
  const bool headless = engine_.options().headless;
  if (!hub || !hub->m_levelController || finished_) {
    if (!headless) DemoTaps();
    else if (!hub && ++frames_ > kNoLevelGiveUp) GiveUp("autoplay: there is no level to play in this scene");
    return;
  }
  ++frames_;
  PlayLevel();
}

void AutoplayDriver::PlayLevel() {
  const LevelsController& levels = *GameController::instance->m_levelController;
  if (Shown(ScreenName::LevelComplete) || Shown(ScreenName::GameComplete)) return Finish("complete");
  if (Shown(ScreenName::TimesUp) || Shown(ScreenName::TimesUpRewardedVideo)) return Finish("times-up");
  if (Shown(ScreenName::LevelFail)) return Finish("failed");

  const Level& level = levels.m_level;
  const int n = level.currentTaskNo;
  SceneObject* task = n >= 0 && n < static_cast<int>(level.m_TaskObjects.size())
                          ? level.m_TaskObjects[static_cast<size_t>(n)]
                          : nullptr;
  PlayerController* roster = GameController::instance->m_playerController;
  AutoplayTask now;
  now.task = task && task->activeInTree() ? task : nullptr;
  now.kind = KindOf(level, n);
  now.player = roster ? roster->m_player() : nullptr;
  now.steeringMode = SceneController::instance ? SceneController::instance->CurrentSteeringMode : 0;
  now.keyboard = keyboard_;
  if (!now.task || !now.player || !now.player->activeInTree()) {
    DropSkill();  // between tasks: the blink panel shows
    return;
  }
  if (!skill_ || !skill_->Takes(now)) {
    DropSkill();
    for (const auto& s : skills_)
      if (s->Takes(now)) {
        skill_ = s.get();
        break;
      }
  }
  if (!skill_) {
    withoutSkill_ += Clocks::frameTime();
    if (withoutSkill_ > kNoSkillGiveUp && engine_.options().headless) {
      Log::Error("autoplay: no skill takes the task " + task->name());
      Finish("no-skill");
    }
    return;
  }
  withoutSkill_ = 0.0f;
  skill_->Play(now, Clocks::frameTime());
}

void AutoplayDriver::Finish(const char* result) {
  DropSkill();
  const LevelsController& levels = *GameController::instance->m_levelController;
  last_ = AutoplayResult{};
  last_.level = levels.currentLevel;
  last_.result = result;
  last_.time = Clocks::sinceSceneLoad();
  levels.LimitOf(levels.currentLevel, last_.limit);
  last_.stars = last_.result == "complete" ? Prefs::ReadInt(StoredKeys::StarLevel(levels.currentLevel)) : 0;
  last_.frames = frames_;
  last_.tasks = TaskCount(levels.m_level);
  last_.reported = levels.tasksReported();
  // Three stars count only when the player did every task.
  if (last_.result == "complete" && last_.reported != last_.tasks) {
    Log::Error("autoplay: the level completed with " + std::to_string(last_.tasks - last_.reported) +
               " task(s) the player never finished");
    last_.result = "task-skipped";
    last_.stars = 0;
  }
  finished_ = true;
  TheAutoplayState().lastResult = last_;
  Log::Debug("autoplay: " + last_.Json());
  if (!engine_.options().headless) {  // the demo plays on, once the end screen has been seen
    nextTap_ = Clocks::realTime() + kDemoEndScreenPause;
    return;
  }
  TheAutoplayState().exitCode = last_.result == "complete" ? 0 : 1;
  engine_.RequestQuit();
}

void AutoplayDriver::GiveUp(const std::string& why) {
  Log::Error(why);
  TheAutoplayState().exitCode = 1;
  engine_.RequestQuit();
}

// The demo between levels: on to the next level from the end screen (or once
// more after a failure), through the objective screen, past an advert. After
// the last level the demo is over: home to the main menu, not the last level
// once more.
void AutoplayDriver::DemoTaps() {
  if (Clocks::realTime() < nextTap_) return;
  nextTap_ = Clocks::realTime() + kDemoTapInterval;
  if (Shown(ScreenName::GameComplete)) {
    TapWidgetBoundTo("GenericUIFunctions.Home");
    return;
  }
  const char* const taps[] = {"GenericUIFunctions.GotoNextLevel", "ObjectiveManager.ok", "AdOverlay.Close",
                              "GenericUIFunctions.Restart"};
  for (const char* op : taps)
    if (TapWidgetBoundTo(op)) return;
}

}  // namespace bw
