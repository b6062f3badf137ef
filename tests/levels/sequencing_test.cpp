// Levels and their tasks: the task list from child names, advancing through
// tasks, non-task entries and the blink panel, level completion.
#include <gtest/gtest.h>

#include "game/stored_keys.h"
#include "levels/level.h"
#include "platform/core/scene_file.h"
#include "platform/physics/box_collider.h"
#include "tests/levels/gameplay_rig.h"
#include "vehicles/water_movement.h"

namespace bw::test {
namespace {

// Checks how child names become a level's task list, how task reports move the pointer through
// that list, and when a level completes, fails or is refused. In most gameplay tests a task
// reports, a frame lets the report act, and hiding the blink panel ends that task and shows the
// next. The LevelsUnlocked key often serves as the sign that completion has run. The fixture's
// levels differ on purpose: level 1 has two tasks, level 2 has none, and level 3 has a task
// followed by non-task entries.
TEST(TaskListTest, TaskKindIsTheFirstKindTheNameContains) {
  const struct {
    const char* name;
    bool found;
    Task1 kind;
  } cases[] = {
      {"DrivingTask", true, Task1::DrivingTask},
      {"2 ScoopTask (pile)", true, Task1::ScoopTask},
      {"ForkLifterTask", true, Task1::LifterTask},  // LifterTask comes first in kind order
      {"StandLifterTask_drop", true, Task1::LifterTask},
      {"RoadRollerTask", true, Task1::RoadRollerTask},
      {"noneProp", true, Task1::none},  // hidden, then treated as a non-task entry
      {"Worker1", false, Task1::none},
      {"drivingtask", false, Task1::none},  // case matters
      {"", false, Task1::none},
  };
  for (const auto& c : cases) {
    // The starting value is a kind that no case expects, so a call that returns true without
    // setting the kind fails. When nothing is found the kind is not checked.
    Task1 kind = Task1::CutterTask;
    EXPECT_EQ(TaskKindInName(c.name, kind), c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(kind, c.kind) << c.name;
    }
  }
}

TEST(TaskListTest, LevelQueriesAtEveryPointer) {
  using T = Task1;
  // The same value, none, means two things by position: before the last index it is a character to
  // skip, at the last index it is the end of the list. So index 1 is a character, index 3 means
  // complete, and index 2, just before the end, is the last task.
  const std::vector<T> tasks = {T::DrivingTask, T::none, T::ScoopTask, T::none};  // task, character, task, end
  const struct {
    std::vector<T> tasks;
    int current;
    // Pointers outside the list, such as -1, 4 or any pointer into an empty list, answer false to
    // all three queries. An empty list is therefore not complete, while a list holding just the
    // end marker is.
    bool allComplete, last, character;
  } cases[] = {
      {tasks, -1, false, false, false}, {tasks, 0, false, false, false}, {tasks, 1, false, false, true},
      {tasks, 2, false, true, false},   {tasks, 3, true, false, false},  {tasks, 4, false, false, false},
      {{}, 0, false, false, false},     {{T::none}, 0, true, false, false},
  };
  for (const auto& c : cases) {
    Level level;
    level.m_Tasks = c.tasks;
    level.currentTaskNo = c.current;
    EXPECT_EQ(level.areAllTasksComplete(), c.allComplete) << "at " << c.current << " of " << c.tasks.size();
    EXPECT_EQ(level.isLastTask(), c.last) << "at " << c.current << " of " << c.tasks.size();
    EXPECT_EQ(level.isACharacter(), c.character) << "at " << c.current << " of " << c.tasks.size();
  }
}

TEST_F(GameplayTest, TasksRunInOrderWithTheBlinkPanelBetween) {
  Load(1);
  EXPECT_FALSE(Shown("/Hub/Mode1")) << "mode 0 shows only its own root";
  EXPECT_FALSE(Prefs::HasKey(StoredKeys::ModeUnlocked));
  EXPECT_TRUE(Shown("/Hub/Mode0/Levels/Level1"));
  EXPECT_FALSE(Shown("/Hub/Mode0/Levels/Level2"));
  EXPECT_TRUE(Shown("/Hub/Mode0/Levels/Level1/DrivingTask A"));
  EXPECT_FALSE(Shown("/Hub/Mode0/Levels/Level1/ScoopTask B"));
  EXPECT_TRUE(Shown("/Hub/Mode0/Levels/Level1/Worker1"));
  EXPECT_FALSE(Shown("/Hub/Mode0/Levels/Level1/noneMarker"));

  // The report does not act inside the call; the panel appears when the next frame runs. Tests
  // that look for the panel have to run that frame first.
  Task("Level1/DrivingTask A")->Report();
  EXPECT_FALSE(Shown("/Canvas/Gameplay/Blink")) << "the report returns at once";
  Frames(1);
  EXPECT_TRUE(Shown("/Canvas/Gameplay/Blink"));
  EXPECT_TRUE(Shown("/Hub/Mode0/Levels/Level1/DrivingTask A")) << "the task ends with the blink panel";

  // Hiding the panel is what moves the level on: it hides the finished task and shows the next one
  // in the same step, with no frame between.
  HideBlink();
  EXPECT_FALSE(Shown("/Hub/Mode0/Levels/Level1/DrivingTask A"));
  EXPECT_EQ(Task("Level1/DrivingTask A")->hidden, 1);
  EXPECT_TRUE(Shown("/Hub/Mode0/Levels/Level1/ScoopTask B"));
  EXPECT_TRUE(Shown("/Hub/Mode0/Levels/Level1/Worker1")) << "non-task entries are skipped and left alone";
  EXPECT_FALSE(Shown("/Hub/Mode0/Levels/Level1/noneMarker"));
  // The pointer indexes the whole list, non-task entries included, so ScoopTask B stands at 3
  // although it is the second task.
  EXPECT_EQ(Levels()->m_level.currentTaskNo, 3);

  // Nothing but the end marker follows this task, so the level completes on the report itself and
  // there is no panel to hide.
  Task("Level1/ScoopTask B")->Report();
  Frames(1);
  EXPECT_FALSE(Shown("/Canvas/Gameplay/Blink")) << "the last task completes the level without the panel";
  EXPECT_FALSE(Shown("/Hub/Mode0/Levels/Level1/ScoopTask B"));
  EXPECT_TRUE(Levels()->m_level.areAllTasksComplete());
  EXPECT_EQ(Prefs::ReadInt(StoredKeys::LevelsUnlocked), 2);
}

TEST_F(GameplayTest, TheEndScreenOpensTwoAndAHalfSecondsAfterCompletion) {
  Load(1);
  RunUntil(10.0);
  CompleteLevel1();
  const double completedAt = Clocks::sinceSceneLoad();
  // The two samples lie 0.1 s either side of the 2.5 s delay. Until then the gameplay screen stays
  // up, and afterwards the two screens have changed places.
  RunUntil(completedAt + 2.4);
  EXPECT_TRUE(Shown("/Canvas/Gameplay"));
  EXPECT_FALSE(Shown("/Canvas/LevelComplete"));
  RunUntil(completedAt + 2.6);
  EXPECT_TRUE(Shown("/Canvas/LevelComplete"));
  EXPECT_FALSE(Shown("/Canvas/Gameplay"));
  EXPECT_FALSE(Shown("/Canvas/GameComplete"));
}

// NEXT never leads to a level whose tasks are not there (level 2 of the
// fixture holds a prop only; level 4 has its task).
TEST_F(GameplayTest, NextShowsOnlyWhenTheNextLevelCanBePlayed) {
  const struct {
    int level;
    bool next;
  } cases[] = {{1, false}, {3, true}};
  for (const auto& c : cases) {
    Load(c.level);
    SceneObject* next = SceneObject::Create("Next");
    // The button has to be handed over before the level completes, since completion is the step
    // that sets whether it shows.
    Levels()->nextLevelButton = next;
    if (c.level == 1) {
      CompleteLevel1();
    } else {
      Task("Level3/CutterTask")->Report();  // a non-task entry follows: the blink panel shows first
      Frames(1);
      HideBlink();
    }
    ASSERT_TRUE(Levels()->m_level.areAllTasksComplete()) << c.level;
    EXPECT_EQ(next->ownActive(), c.next) << "after level " << c.level;
  }
}

TEST_F(GameplayTest, ReportsAfterTheLevelIsDoneChangeNothing) {
  Load(1);
  CompleteLevel1();
  // The whole store is compared as text, so a late report that paid the reward again or changed
  // the stars would show up, whichever key it touched.
  const std::string before = engine().prefs().Serialize();
  Task("Level1/ScoopTask B")->Report();
  Task("Level1/DrivingTask A")->Report();
  Levels()->ChangeTask();
  Levels()->TaskComplete(0.5f);
  // The wait gives the 0.5 s TaskComplete, and anything else started by the late calls, time to
  // act before the store is compared.
  RunUntil(5.0);
  EXPECT_EQ(engine().prefs().Serialize(), before);
  // A count of 1 shows that B was not started again by the calls made after the end.
  EXPECT_EQ(Task("Level1/ScoopTask B")->shown, 1);
  EXPECT_FALSE(Shown("/Canvas/Gameplay/Blink"));
  EXPECT_TRUE(Levels()->m_level.areAllTasksComplete());
}

TEST_F(GameplayTest, ASecondReportWhileTheBlinkPanelShowsAddsNoStep) {
  Load(1);
  FixtureTask* a = Task("Level1/DrivingTask A");
  a->Report();
  // The second report gets a delay so that it falls due at about 0.3 s, while A's panel is still
  // up. At 1 s the panel and A must be unchanged.
  a->delay = 0.3f;
  a->Report();
  RunUntil(1.0);
  EXPECT_TRUE(Shown("/Canvas/Gameplay/Blink"));
  EXPECT_TRUE(Shown("/Hub/Mode0/Levels/Level1/DrivingTask A"));
  HideBlink();
  // Had the second report been kept for later, it would end B, the last task, and complete the
  // level. The missing unlock key below rules that out.
  RunUntil(2.0);
  EXPECT_TRUE(Shown("/Hub/Mode0/Levels/Level1/ScoopTask B")) << "B was not ended by A's second report";
  EXPECT_FALSE(Shown("/Canvas/Gameplay/Blink"));
  EXPECT_EQ(Prefs::HasKey(StoredKeys::LevelsUnlocked), false);
}

// What the autoplay check relies on: a level played through has one counted
// report per task, and a task that something else moved past has none.
TEST_F(GameplayTest, EachTaskCountsAsReportedOnlyByItsOwnReport) {
  const struct {
    const char* play;
    // Two is the number of tasks in level 1, and extra reports do not raise it. When ChangeTask
    // moves past B, the level still completes but the count stays at 1.
    int reported;
  } cases[] = {{"played through", 2}, {"A reported twice", 2}, {"B skipped", 1}, {"report after the end", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.play);
    Load(1);
    const std::string play = c.play;
    // CompleteLevel1 below reports A once more, which makes this the second report of the same
    // task.
    if (play == "A reported twice") Task("Level1/DrivingTask A")->Report();
    if (play == "B skipped") {
      Task("Level1/DrivingTask A")->Report();
      Frames(1);
      HideBlink();
      Levels()->ChangeTask();
    } else {
      CompleteLevel1();
    }
    if (play == "report after the end") {
      Task("Level1/ScoopTask B")->Report();
      Frames(1);
    }
    ASSERT_TRUE(Levels()->m_level.areAllTasksComplete());
    EXPECT_EQ(Levels()->tasksReported(), c.reported);
  }
}

TEST_F(GameplayTest, ALastTaskFollowedByNonTaskEntriesStillShowsTheBlinkPanel) {
  Load(3);
  Task("Level3/CutterTask")->Report();
  Frames(1);
  ASSERT_TRUE(Shown("/Canvas/Gameplay/Blink"));
  // The unlock is written when the panel goes, not when the task reports; the value then is 4, one
  // above level 3.
  EXPECT_FALSE(Prefs::HasKey(StoredKeys::LevelsUnlocked));
  HideBlink();
  EXPECT_FALSE(Shown("/Hub/Mode0/Levels/Level3/CutterTask"));
  EXPECT_TRUE(Shown("/Hub/Mode0/Levels/Level3/Worker2"));
  EXPECT_TRUE(Levels()->m_level.areAllTasksComplete());
  EXPECT_EQ(Prefs::ReadInt(StoredKeys::LevelsUnlocked), 4);
}

// A level with nothing to do is a dead end, and finishing it at once would
// unlock the next one for free: whatever door asks for it, it is refused.
// A machine in the river and the last task's report: whichever comes first
// decides. A fall before the report fails the level for good (a report after
// it stores nothing); once the last task has reported, a machine sliding on
// into the river no longer fails it.
TEST_F(GameplayTest, OfAFallInTheRiverAndTheLastReportTheFirstDecides) {
  enum class Fall { BeforeTheLastReport, WhileTheReportIsPending, AfterTheLevelIsDone };
  const struct {
    const char* what;
    Fall fall;
    bool completes;
  } cases[] = {
      {"falls while the last task is played", Fall::BeforeTheLastReport, false},
      {"falls in the report's delay", Fall::WhileTheReportIsPending, true},
      {"falls behind the end screen's wait", Fall::AfterTheLevelIsDone, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Load(1);
    SceneObject* river = SceneObject::Create("River");
    // The trigger callback is called by hand below, so the moment of the fall is set by the test
    // and does not depend on a physics contact.
    river->Attach<BoxCollider>()->isTrigger = true;
    auto* water = river->Attach<WaterMovement>();
    SceneObject* hull = SceneObject::Create("Hull");
    hull->setTag("Player");
    auto* hullCollider = hull->Attach<BoxCollider>();
    Task("Level1/DrivingTask A")->Report();
    Frames(1);
    HideBlink();
    // The last report is sent at 20 s with a delay of 1 s, so the level completes at 21 s and
    // shows 00:21. A fall before the report ends the run at once and shows 00:20.
    RunUntil(20.0);
    FixtureTask* last = Task("Level1/ScoopTask B");
    last->delay = 1.0f;
    if (c.fall == Fall::BeforeTheLastReport) water->OnTriggerBegin(hullCollider);
    last->Report();
    if (c.fall == Fall::WhileTheReportIsPending) water->OnTriggerBegin(hullCollider);
    // At 21.5 s the report has acted but the end screen, due 2.5 s after completion, is not open
    // yet. A fall now lands inside that wait.
    RunUntil(21.5);
    if (c.fall == Fall::AfterTheLevelIsDone) water->OnTriggerBegin(hullCollider);
    // By 30 s either end screen has had time to open, so the checks below also prove that the
    // other one stays away.
    RunUntil(30.0);
    EXPECT_EQ(Shown("/Canvas/LevelComplete"), c.completes);
    EXPECT_EQ(Shown("/Canvas/LevelFail"), !c.completes);
    EXPECT_EQ(Levels()->LevelIsDone(), c.completes);
    EXPECT_EQ(Prefs::HasKey(StoredKeys::LevelTimeValue(1)), c.completes);
    EXPECT_EQ(Prefs::HasKey(StoredKeys::StarLevel(1)), c.completes);
    EXPECT_EQ(Prefs::HasKey(StoredKeys::LevelsUnlocked), c.completes);
    EXPECT_EQ(TextAt(c.completes ? "/Canvas/LevelComplete/RunTime" : "/Canvas/LevelFail/RunTime"),
              c.completes ? "00:21" : "00:20");
    EXPECT_FALSE(Timer::instance->TimesUp) << "an ended level runs out of no time";
    engine_.reset();
  }
}

TEST_F(GameplayTest, ALevelWithoutTasksIsRefusedNotCompleted) {
  Load(2);
  EXPECT_TRUE(Log::Contains("level 2 (/Hub/Mode0/Levels/Level2) has no task to play; it cannot be started"));
  EXPECT_TRUE(engine().contentRefused()) << "a launch setting asking for it fails the run";
  for (int i = 1; i <= 4; ++i) EXPECT_FALSE(Shown("/Hub/Mode0/Levels/Level" + std::to_string(i)));
  // The level must stay refused even when the task step is called directly, and the wait outlasts
  // the end screen's 2.5 s delay.
  Levels()->ChangeTask();
  RunUntil(3.0);
  EXPECT_FALSE(Shown("/Canvas/LevelComplete"));
  EXPECT_FALSE(Prefs::HasKey(StoredKeys::LevelsUnlocked));
  EXPECT_FALSE(Prefs::HasKey(StoredKeys::PlayerCash));
}

TEST_F(GameplayTest, HidingTheGameplayScreenDuringTheBlinkStartsTheNextTask) {
  Load(1);
  // The notice is switched on beforehand so that its return as hidden can be seen at the end.
  Obj("/Canvas/Gameplay/Notice")->SetActive(true);
  Task("Level1/DrivingTask A")->Report();
  Frames(1);
  ASSERT_TRUE(Shown("/Canvas/Gameplay/Blink"));
  // Opening Pause hides the gameplay screen and the blink panel with it, which counts as the panel
  // going away. The next task therefore starts behind the pause screen instead of being lost.
  DialogManager::instance->ActivateScreen(ScreenName::Pause, 0.0f);
  Frames(1);
  EXPECT_TRUE(Shown("/Canvas/Pause"));
  EXPECT_TRUE(Shown("/Hub/Mode0/Levels/Level1/ScoopTask B"));
  EXPECT_EQ(Task("Level1/ScoopTask B")->shown, 1);
  DialogManager::instance->ActivateScreen(ScreenName::Gameplay, 0.0f);
  Frames(1);
  EXPECT_TRUE(Shown("/Canvas/Gameplay"));
  EXPECT_FALSE(Shown("/Canvas/Gameplay/Blink")) << "the blink panel comes back hidden";
  EXPECT_FALSE(Shown("/Canvas/Gameplay/Notice")) << "so does a panel with ResetPanel";
  EXPECT_EQ(Task("Level1/ScoopTask B")->shown, 1) << "showing the screen again adds no step";
}

// Level 3's blink panel completes the level when it goes: leaving the scene
// or quitting while it shows must not count as completing it.
TEST_F(GameplayTest, TearingTheSceneDownDuringTheBlinkCompletesNothing) {
  Load(3);
  Task("Level3/CutterTask")->Report();
  Frames(1);
  ASSERT_TRUE(Shown("/Canvas/Gameplay/Blink"));
  SceneController::instance->ReloadScene();
  // The reload takes effect with this frame; the panel is taken down with the old scene, and that
  // must not pass for the panel being dismissed.
  Frames(1);
  EXPECT_FALSE(Prefs::HasKey(StoredKeys::LevelsUnlocked));
  EXPECT_FALSE(Prefs::HasKey(StoredKeys::PlayerCash));

  // One more frame lets the reloaded level start before its task is looked up again for the second
  // half, which tears down by quitting.
  Frames(1);
  Task("Level3/CutterTask")->Report();
  Frames(1);
  ASSERT_TRUE(Shown("/Canvas/Gameplay/Blink"));
  engine_.reset();  // quitting
  std::string stored;
  // The file is read after the engine has gone, so anything written during shutdown is included.
  // If there is no file, the text stays empty and both searches find nothing.
  ReadTextFile(data_ / "settings.json", stored);  // absent when nothing was ever stored
  EXPECT_EQ(stored.find("LevelsUnlocked"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("PlayerCash"), std::string::npos) << stored;
}

TEST_F(GameplayTest, ALevelNumberWithoutALevelActivatesNothing) {
  Load(9);
  for (int i = 1; i <= 4; ++i) EXPECT_FALSE(Shown("/Hub/Mode0/Levels/Level" + std::to_string(i)));
  EXPECT_TRUE(Log::Contains("there is no level 9"));
  EXPECT_TRUE(Log::Contains("level 9 has no time limit"));
  // With no level active, both calls must leave the panel and the store alone; the wait lets a
  // delayed step show itself.
  Levels()->ChangeTask();
  Levels()->TaskComplete(0.0f);
  RunUntil(3.0);
  EXPECT_FALSE(Shown("/Canvas/Gameplay/Blink"));
  EXPECT_FALSE(Prefs::HasKey(StoredKeys::LevelsUnlocked));
  EXPECT_EQ(Stars()->starCount(), 3) << "no limit, no star loss";
}

TEST_F(GameplayTest, ModeOneForcesLevelOneAndShowsOnlyItsRoot) {
  Load(3, 1);
  // Level 3 was asked for, but mode 1 overwrites the controller's level with 1.
  EXPECT_EQ(SceneController::instance->currentLevel, 1);
  EXPECT_TRUE(Prefs::HasKey(StoredKeys::ModeUnlocked));
  // The fallback of 7 differs from the expected value, so reading 0 proves that 0 was really
  // stored.
  EXPECT_EQ(Prefs::ReadInt(StoredKeys::ModeUnlocked, 7), 0);
  EXPECT_FALSE(Shown("/Hub/Mode0"));
  EXPECT_TRUE(Shown("/Hub/Mode1"));
}

}  // namespace
}  // namespace bw::test
