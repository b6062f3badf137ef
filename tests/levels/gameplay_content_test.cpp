// The game's own gameplay scene: twelve levels with their limits and task
// lists, every screen listed, and the blink panel that goes away by itself.
#include <gtest/gtest.h>

#include <algorithm>

#include "flow/dialog_manager.h"
#include "levels/game_controller.h"
#include "levels/levels_controller.h"
#include "levels/timer.h"
#include "platform/core/time.h"
#include "tests/levels/content_scene.h"

namespace bw::test {
namespace {

class GameplayContentTest : public ContentSceneTest {
 protected:
  void Open(int level) {
    OpenGameplayAt(level);
    ASSERT_NE(GameController::instance, nullptr);
    levels_ = GameController::instance->m_levelController;
    ASSERT_NE(levels_, nullptr);
  }
  static bool Shown(const std::string& path) {
    SceneObject* o = SceneObject::FindPath(path, true);
    return o && o->activeInTree();
  }
  LevelsController* levels_ = nullptr;
};

TEST_F(GameplayContentTest, TwelveLevelsEachWithItsLimitAndTasksInOrder) {
  // The task kinds of each level, in play order.
  using T = Task1;
  const std::vector<std::vector<T>> plan = {
      {T::DrivingTask},
      {T::PlayerMoveTask, T::DrivingTask},
      {T::CutterTask, T::CutterTask},
      {T::ScoopTask, T::ScoopTask},
      {T::DumperTask},
      {T::LifterTask, T::LifterTask},
      {T::LifterTask, T::LifterTask, T::LifterTask, T::LifterTask},  // fork lifter: pick and drop, twice
      {T::LifterTask, T::LifterTask},                                // stand lifter
      {T::ScoopTask, T::ScoopTask},
      {T::DumperTask, T::RoadRollerTask},
      {T::PlayerMoveTask, T::RoadRollerTask},
      {T::DrivingTask},
  };
  for (int level = 1; level <= 12; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    Open(level);
    EXPECT_EQ(levels_->totalLevels(), 12);
    ASSERT_EQ(levels_->levelTime.size(), 12u);
    float limit = 0.0f;
    ASSERT_TRUE(levels_->LimitOf(level, limit));
    EXPECT_GE(limit, 30.0f);
    EXPECT_FLOAT_EQ(Timer::instance->LevelTime, limit);
    std::vector<T> tasks = levels_->m_level.m_Tasks;
    ASSERT_FALSE(tasks.empty());
    EXPECT_EQ(tasks.back(), T::none) << "the end marker";
    tasks.pop_back();
    // Props of a level (non-task entries) stand before its tasks, never between them.
    const auto isTask = [](T t) { return t != T::none; };
    const size_t firstTask = static_cast<size_t>(std::find_if(tasks.begin(), tasks.end(), isTask) - tasks.begin());
    tasks.erase(tasks.begin(), tasks.begin() + static_cast<std::ptrdiff_t>(firstTask));
    EXPECT_EQ(tasks, plan[static_cast<size_t>(level - 1)]);
    EXPECT_EQ(levels_->m_level.currentTaskNo, static_cast<int>(firstTask)) << "the first task is on";
    EXPECT_TRUE(levels_->m_level.m_TaskObjects[firstTask]->activeInTree());
    for (int other = 1; other <= 12; ++other)
      EXPECT_EQ(Shown("/Hub/Mode0/Levels/Level" + std::to_string(other)), other == level);
    EXPECT_TRUE(Shown("/Canvas/Gameplay"));
    EXPECT_FALSE(Shown("/Hub/Mode1"));
  }
}

TEST_F(GameplayContentTest, EveryGameplayScreenIsListedAndOnlyTheHudShowsAtStart) {
  Open(1);
  const ScreenName wanted[] = {ScreenName::Gameplay,      ScreenName::Pause,     ScreenName::Objective,
                               ScreenName::LevelComplete, ScreenName::GameComplete, ScreenName::TimesUpRewardedVideo,
                               ScreenName::LevelFail,     ScreenName::RateUs,    ScreenName::VideoNotAvailable};
  const auto& screens = DialogManager::instance->Screens;
  for (ScreenName name : wanted) {
    int found = 0;
    for (const DialogScreen& s : screens)
      if (s._ScreenName == name) {
        ++found;
        ASSERT_NE(s.ScreenObject, nullptr);
        EXPECT_EQ(s.ScreenObject->ownActive(), name == ScreenName::Gameplay) << s.ScreenObject->path();
      }
    EXPECT_EQ(found, 1) << static_cast<int>(name);
  }
}

// At every frame step the panel plays its whole clip once per task end and
// starts exactly one next task: at 1/30 s the clip's last frame lands just
// past its end, where a looping clip would show the panel again.
TEST_F(GameplayContentTest, TheBlinkPanelGoesByItselfAndStartsTheNextTask) {
  const double steps[] = {1.0 / 60.0, 1.0 / 30.0, 0.05, 0.1};
  for (double dt : steps) {
    SCOPED_TRACE("frame step " + std::to_string(dt));
    Open(7);  // four tasks: the panel shows after each of the first three
    ASSERT_EQ(levels_->m_level.currentTaskNo, 0);
    for (int task = 0; task < 3; ++task) {
      SCOPED_TRACE("after task " + std::to_string(task));
      SceneObject* done = levels_->m_level.m_TaskObjects[static_cast<size_t>(task)];
      SceneObject* next = levels_->m_level.m_TaskObjects[static_cast<size_t>(task + 1)];
      levels_->TaskComplete(0.0f);
      Frames(1, dt);
      ASSERT_TRUE(Shown("/Canvas/Gameplay/Blink"));
      const double shownAt = Clocks::sinceSceneLoad();
      while (Shown("/Canvas/Gameplay/Blink") && Clocks::sinceSceneLoad() < shownAt + 5.0) Frames(1, dt);
      EXPECT_NEAR(Clocks::sinceSceneLoad() - shownAt, 2.4, dt + 0.05) << "the whole clip plays each time";
      EXPECT_FALSE(done->ownActive());
      EXPECT_TRUE(next->activeInTree());
      // Longer than the clip: nothing but a report ends the next task.
      const double hiddenAt = Clocks::sinceSceneLoad();
      while (Clocks::sinceSceneLoad() < hiddenAt + 3.0) Frames(1, dt);
      EXPECT_FALSE(Shown("/Canvas/Gameplay/Blink"));
      EXPECT_EQ(levels_->m_level.currentTaskNo, task + 1);
      EXPECT_TRUE(next->activeInTree());
    }
  }
}

// Hiding the gameplay screen cuts a showing short (and starts the next task);
// the next showing still blinks whole, from the clip's start.
TEST_F(GameplayContentTest, ABlinkCutShortPlaysWholeTheNextTime) {
  Open(7);
  SceneObject* screen = SceneObject::FindPath("/Canvas/Gameplay", true);
  levels_->TaskComplete(0.0f);
  Frames(1);
  ASSERT_TRUE(Shown("/Canvas/Gameplay/Blink"));
  Frames(60);  // a second into the clip
  screen->SetActive(false);
  screen->SetActive(true);
  ASSERT_FALSE(Shown("/Canvas/Gameplay/Blink"));
  ASSERT_EQ(levels_->m_level.currentTaskNo, 1);
  levels_->TaskComplete(0.0f);
  Frames(1);
  ASSERT_TRUE(Shown("/Canvas/Gameplay/Blink"));
  const double shownAt = Clocks::sinceSceneLoad();
  while (Shown("/Canvas/Gameplay/Blink") && Clocks::sinceSceneLoad() < shownAt + 5.0) Frames(1);
  EXPECT_NEAR(Clocks::sinceSceneLoad() - shownAt, 2.4, 0.05);
  EXPECT_EQ(levels_->m_level.currentTaskNo, 2);
}

}  // namespace
}  // namespace bw::test
