/*
 * Runs the chosen level as a walk through its task entries, with one task object active at a time.
 * OnFirstFrame takes the level number and ActivateLevel builds the list and starts the first task.
 * A finished task is reported through TaskComplete, which waits and then either ends the level or
 * shows the blink panel, leaving the next step to a later ChangeTask call. Reaching the end marker
 * leads to LevelComplete, which stores the progress and the cash; LevelFail ends the run the other
 * way.
 */
#include "levels/levels_controller.h"

#include "flow/dialog_manager.h"
#include "flow/scene_controller.h"
#include "game/game_constants.h"
#include "game/stored_keys.h"
#include "levels/game_controller.h"
#include "levels/playable_levels.h"
#include "levels/star_controller.h"
#include "levels/timer.h"
#include "platform/core/app.h"
#include "platform/core/field_codec.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "vehicles/gamplay_ui_controller.h"

namespace bw {

BW_REGISTER_COMPONENT(LevelsController)

void LevelsController::Describe(TypeBuilder<LevelsController>& r) {
  r.field("currentLevel", &LevelsController::currentLevel);
  r.field("m_level", &LevelsController::m_level);
  r.field("levelTime", &LevelsController::levelTime);
  r.field("shouldShowLevelCompleteStars", &LevelsController::shouldShowLevelCompleteStars);
  r.field("m_dialogManager", &LevelsController::m_dialogManager);
  r.field("nextLevelButton", &LevelsController::nextLevelButton);
  r.field("levelCompleteWaitTime", &LevelsController::levelCompleteWaitTime);
  r.op("ActivateLevel", &LevelsController::ActivateLevel);
  r.op("ChangeTask", &LevelsController::ChangeTask);
  r.op("TaskComplete", &LevelsController::TaskComplete);
}

// Level 1 reads entry 0. For a level outside the list `seconds` is left untouched, so use it only
// when this returns true.
bool LevelsController::LimitOf(int level, float& seconds) const {
  if (level < 1 || level > static_cast<int>(levelTime.size())) return false;
  seconds = levelTime[static_cast<size_t>(level - 1)];
  return true;
}

void LevelsController::OnFirstFrame() {
  m_dialogManager = DialogManager::instance;
  if (SceneController::instance) currentLevel = SceneController::LiveLevel();
  // Set before ActivateLevel, so objects that wake with the level and ask PlayingLevel get this
  // controller's own copy.
  levelTaken_ = true;
  ActivateLevel();
}

LevelsController* LevelsController::Live() {
  GameController* hub = GameController::instance;
  return hub ? hub->m_levelController : nullptr;
}

// Until the level is taken, currentLevel may still hold the scene's own value, so the scene
// controller is asked instead. Without a scene controller that value is the level.
int LevelsController::PlayingLevel() {
  const LevelsController* levels = Live();
  if (levels && (levels->levelTaken_ || !SceneController::instance)) return levels->currentLevel;
  return SceneController::LiveLevel();
}

bool LevelsController::LiveLevelIsDone() {
  const LevelsController* levels = Live();
  return levels && levels->LevelIsDone();
}

bool LevelsController::LiveLevelIsOver() {
  const LevelsController* levels = Live();
  return levels && levels->LevelIsOver();
}

// True from the moment a task is reported, through the delay and until ChangeTask moves on: after
// task 1 is reported finishedTaskNo_ is 1, and once currentTaskNo is 3 the two differ again.
bool LevelsController::TaskIsFinished() const {
  if (LevelIsOver()) return true;
  return m_level.currentTaskNo >= 0 && finishedTaskNo_ == m_level.currentTaskNo;
}

// Returns whether the level counts as failed. A repeated call returns true without showing the end
// screen again. lastTaskFinished_ covers the delay after the last report, when the level is won
// but not yet done.
bool LevelsController::LevelFail() {
  if (levelFailed_) return true;
  if (LevelIsDone() || lastTaskFinished_) return false;
  levelFailed_ = true;
  GameController* hub = GameController::instance;
  if (hub && hub->timerScript) hub->timerScript->ShowEndTimes();
  return true;
}

void LevelsController::ActivateLevel() {
  SceneObject* self = sceneObject();
  SceneObject* chosen = currentLevel >= 1 && currentLevel <= self->childCount() ? self->child(currentLevel - 1) : nullptr;
  // The menus and NEXT only offer playable levels; a launch setting
  // (--set level=N) may still ask for one the scene lacks or that has no
  // task to play, which would be a dead end (or a free unlock): refused.
  if (!chosen) {
    App::RefuseContent("there is no level " + std::to_string(currentLevel) + " under " + self->path());
  } else if (!LevelIsPlayable(*chosen)) {
    App::RefuseContent("level " + std::to_string(currentLevel) + " (" + chosen->path() +
                       ") has no task to play; it cannot be started");
    chosen = nullptr;
  }
  for (int i = 0; i < self->childCount(); ++i) self->child(i)->SetActive(false);
  if (!chosen) {
    // An empty task list turns later ChangeTask calls and reports into no-ops.
    m_level = Level();
    return;
  }
  // The tasks are switched off while the level object is still inactive, so activating it does not
  // wake them all at once; ChangeTask then wakes the first.
  SetTasks(chosen);
  chosen->SetActive(true);
  ChangeTask();
}

// Children "driver", "DrivingTask", "cone", "ScoopTask" give the kinds none, DrivingTask, none,
// ScoopTask and a closing none. Only task entries are switched off; the others keep their state.
// All progress marks are reset here, so nothing carries over from an earlier level.
void LevelsController::SetTasks(SceneObject* currentLevelObject) {
  const int count = currentLevelObject->childCount();
  m_level.m_Tasks.assign(static_cast<size_t>(count) + 1, Task1::none);
  m_level.m_TaskObjects.assign(static_cast<size_t>(count) + 1, nullptr);
  m_level.currentTaskNo = -1;
  reportedTaskNo_ = -1;
  finishedTaskNo_ = -1;
  lastTaskFinished_ = false;
  levelFailed_ = false;
  tasksReported_ = 0;
  for (int k = 0; k < count; ++k) {
    SceneObject* entry = currentLevelObject->child(k);
    m_level.m_TaskObjects[static_cast<size_t>(k)] = entry;
    Task1 kind = Task1::none;
    if (TaskKindInName(entry->name(), kind)) {
      m_level.m_Tasks[static_cast<size_t>(k)] = kind;
      entry->SetActive(false);
    }
  }
}

void LevelsController::ActivateEntry(bool active) {
  if (SceneObject* entry = m_level.m_TaskObjects[static_cast<size_t>(m_level.currentTaskNo)])
    entry->SetActive(active);
}

void LevelsController::ChangeTask() {
  // No level was built, or the level is over: nothing is left to advance.
  if (m_level.m_Tasks.empty() || LevelIsOver()) return;
  if (m_level.currentTaskNo != -1 && !m_level.isACharacter()) ActivateEntry(false);
  // In the example of SetTasks the pointer goes from -1 to 1, then to 3, then to 4, the end
  // marker. The loop relies on isACharacter being false there, or it would run past the list.
  ++m_level.currentTaskNo;
  while (m_level.isACharacter()) ++m_level.currentTaskNo;
  if (LevelIsDone()) {
    LevelComplete();
    return;
  }
  ActivateEntry(true);
}

// The finish is recorded at once, before the delay, so that TaskIsFinished and LevelFail already
// take it into account.
void LevelsController::TaskComplete(float delay) {
  if (!m_level.m_Tasks.empty() && !LevelIsOver() && m_level.currentTaskNo >= 0) {
    finishedTaskNo_ = m_level.currentTaskNo;
    if (m_level.isLastTask()) lastTaskFinished_ = true;
  }
  StartRoutine(WaitTaskComplete(delay));
}

Routine LevelsController::WaitTaskComplete(float delay) {
  // The level may end during the wait, so its state is checked again afterwards.
  co_await WaitSeconds(delay);
  // Reports whose wait ends after the level is over change nothing.
  if (m_level.m_Tasks.empty() || LevelIsOver()) co_return;
  CountReport();
  if (m_level.isLastTask()) ChangeTask();
  else ShowBlinkPanel();
}

// Counts each task once, however often it is reported.
void LevelsController::CountReport() {
  if (reportedTaskNo_ == m_level.currentTaskNo) return;  // the blink panel already shows for it
  reportedTaskNo_ = m_level.currentTaskNo;
  ++tasksReported_;
}

void LevelsController::ShowBlinkPanel() {
  if (!m_dialogManager) return;
  if (auto* ui = m_dialogManager->sceneObject()->FindInChildren<GamplayUIController>(true))
    ui->EnableBlinkPanel();
}

// The unlock count only grows: finishing level 3 with 3 stored writes 4, while replaying it with 7
// stored changes nothing. The last level unlocks nothing and brings up the game-complete screen
// instead.
void LevelsController::LevelComplete() {
  const int total = totalLevels();
  const bool lastLevel = currentLevel == total;
  if (Prefs::ReadInt(StoredKeys::LevelsUnlocked) < currentLevel + 1 && currentLevel < total)
    Prefs::WriteInt(StoredKeys::LevelsUnlocked, currentLevel + 1);
  if (m_dialogManager)
    m_dialogManager->ActivateScreen(lastLevel ? ScreenName::GameComplete : ScreenName::LevelComplete,
                                    levelCompleteWaitTime);
  shouldShowLevelCompleteStars = !lastLevel;
  // Children count from 0, so child(currentLevel) is the next level: after level 3 it is child 3,
  // level 4.
  if (nextLevelButton && !lastLevel)
    nextLevelButton->SetActive(LevelIsPlayable(*sceneObject()->child(currentLevel)));
  GameController* hub = GameController::instance;
  if (hub)
    if (auto* stars = hub->sceneObject()->FindInChildren<StarController>(false)) stars->SaveStars();
  // The cash is added on every completion, replays included.
  Prefs::WriteInt(StoredKeys::PlayerCash, Prefs::ReadInt(StoredKeys::PlayerCash) + GameConstants::cashReward);
  if (hub && hub->timerScript) hub->timerScript->SetLevelCompleteTime();
}

}  // namespace bw
