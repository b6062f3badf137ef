#pragma once
// Level and task sequencing. The object's children are the levels (child i
// is level i + 1). The current level's children are played in order: task
// objects one at a time, non-task entries skipped and left as they are.
// Every task reports success through TaskComplete; between two tasks the
// blink panel shows, and its going away starts the next task.
//
// It is the home of the running level: the level's number (PlayingLevel),
// whether it is done (LevelIsDone) and its completion (LevelComplete, which
// stores the unlock, the stars, the cash and the best time, in that order).
// The timer, the stars and the hub ask here rather than keeping their own.
#include <vector>

#include "levels/level.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class DialogManager;

class LevelsController : public Component {
  BW_COMPONENT(LevelsController)
 public:
  static constexpr float kLevelCompleteWaitTime = 2.5f;  // game seconds before the end screen

  // Number (from 1) of the level being played; copied from the scene
  // controller at start. Others read it through PlayingLevel().
  int currentLevel = 2;
  Level m_level;
  // Time limit in seconds per level; entry i belongs to level i + 1.
  std::vector<float> levelTime;
  // Set at completion: true unless the completed level is the last one.
  bool shouldShowLevelCompleteStars = false;
  DialogManager* m_dialogManager = nullptr;
  // The end screen's NEXT button, hidden when the next level has no tasks to play.
  SceneObject* nextLevelButton = nullptr;

  // The number of levels (children of this object).
  int totalLevels() const { return sceneObject()->childCount(); }
  // The time limit of `level`; false when the level has no entry.
  bool LimitOf(int level, float& seconds) const;

  void ActivateLevel();
  void SetTasks(SceneObject* currentLevelObject);
  void ChangeTask();
  // The one call by which a task reports success: after `delay` seconds of
  // game time the current task ends. Returns at once.
  void TaskComplete(float delay);
  // The live gameplay scene's levels controller; null when there is none.
  static LevelsController* Live();
  // The number of the level being played, which every part of a level goes
  // by: the live levels controller's currentLevel once it has taken it at
  // its first frame (or when there is no scene controller to take it from).
  // Before that (the timer reads its limit earlier in the first frame) and
  // in scenes without levels, the scene controller's; 1 without either.
  static int PlayingLevel();
  // The level has finished all its tasks: nothing may fail it or run its
  // clock out any more.
  bool LevelIsDone() const { return m_level.areAllTasksComplete(); }
  // The same for the live gameplay scene; false when it has no levels.
  static bool LiveLevelIsDone();
  // Completed or failed: its outcome is final.
  bool LevelIsOver() const { return LevelIsDone() || levelFailed_; }
  static bool LiveLevelIsOver();
  bool LevelIsFailed() const { return levelFailed_; }
  // The current task has reported success (its end is pending or the blink
  // panel shows), or the level is over: the machine in use must stand still.
  bool TaskIsFinished() const;
  // Fails the level (a machine in the river, giving up at time-up). Of a
  // fall and the last task's report, the first wins: once the last task has
  // reported, the level is as good as complete and cannot fail. Returns
  // whether the level is failed now.
  bool LevelFail();
  // How many of the level's tasks have ended through their own report; one
  // that a stray ChangeTask moved past (or a second report) is not counted,
  // so a level played through has one for each of its tasks.
  int tasksReported() const { return tasksReported_; }
  void LevelComplete();

  void OnFirstFrame() override;

 private:
  Routine WaitTaskComplete(float delay);
  void ShowBlinkPanel();
  void ActivateEntry(bool active);
  void CountReport();

  float levelCompleteWaitTime = kLevelCompleteWaitTime;
  bool levelTaken_ = false;  // currentLevel holds the scene controller's by now
  int reportedTaskNo_ = -1;  // the entry whose report was last counted
  int finishedTaskNo_ = -1;  // the entry whose report came in last, as it came in
  bool lastTaskFinished_ = false;
  bool levelFailed_ = false;
  int tasksReported_ = 0;
};

}  // namespace bw
