// The game's own gameplay scene: twelve levels with their limits and task
// lists, every screen listed, and the blink panel that goes away by itself.
#include <gtest/gtest.h>

#include <algorithm>

#include "flow/dialog_manager.h"
#include "game/scene_lookup.h"
#include "game/stored_keys.h"
#include "levels/game_complete_summary.h"
#include "levels/game_controller.h"
#include "levels/levels_controller.h"
#include "levels/timer.h"
#include "platform/core/prefs.h"
#include "platform/core/time.h"
#include "platform/hud/off_screen_indicator.h"
#include "platform/ui/text.h"
#include "platform/ui/widget.h"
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

// The screen rectangle of what `o` draws, if it draws something.
bool DrawnRect(const SceneObject* o, Vec2& lo, Vec2& hi) {
  const Widget* ui = o->FindComponent<Widget>();
  const UiNode* n = ui ? ui->node() : nullptr;
  if (!n || !n->graphic) return false;
  const Vec3 a = n->toScreen * Vec3(n->min, 1.0f), b = n->toScreen * Vec3(n->max, 1.0f);
  lo = glm::min(Vec2(a), Vec2(b));
  hi = glm::max(Vec2(a), Vec2(b));
  return true;
}

// The first of the shown HUD widgets below `o` that the rectangle [lo, hi]
// overlaps, or null.
const SceneObject* HudUnder(const SceneObject* o, Vec2 lo, Vec2 hi) {
  if (!o->activeInTree()) return nullptr;
  Vec2 wlo, whi;
  if (DrawnRect(o, wlo, whi) && lo.x < whi.x && hi.x > wlo.x && lo.y < whi.y && hi.y > wlo.y) return o;
  for (int i = 0; i < o->childCount(); ++i)
    if (const SceneObject* hit = HudUnder(o->child(i), lo, hi)) return hit;
  return nullptr;
}

// Markers and edge arrows never hide under the HUD in the opening seconds of
// a level, on the driving levels and on the arm machines' lever panels.
TEST_F(GameplayContentTest, PointersStayClearOfTheHudInEachLevelsFirstSeconds) {
  for (int level : {1, 2, 3, 4, 6, 7, 8, 9}) {
    SCOPED_TRACE("level " + std::to_string(level));
    Open(level);
    const SceneObject* hud = SceneObject::FindPath("/Canvas/Gameplay", true);
    const OffScreenIndicator* pointers = FindFirstInScene<OffScreenIndicator>();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(pointers, nullptr);
    int shownPieces = 0;
    for (int half = 0; half < 20; ++half) {
      Frames(30);
      for (int i = 0; i < pointers->sceneObject()->childCount(); ++i) {
        const SceneObject* item = pointers->sceneObject()->child(i);
        if (!item->activeInTree()) continue;
        for (const char* piece : {"Arrow", "Marker"}) {
          const SceneObject* p = item->FindChild(piece);
          Vec2 lo, hi;
          if (!p || !p->activeInTree() || !DrawnRect(p, lo, hi)) continue;
          ++shownPieces;
          const SceneObject* under = HudUnder(hud, lo, hi);
          EXPECT_EQ(under, nullptr) << piece << " under " << (under ? under->path() : "") << " at "
                                    << Clocks::sinceSceneLoad() << " s";
        }
      }
    }
    EXPECT_GT(shownPieces, 0) << "no pointer was shown at all";
  }
}

// Every task of these levels tells what to do next: each of its hint's
// wordings fits its box, and the box clears the HUD the task's
// machine brings (the clock, the buttons, the levers and pedals).
TEST_F(GameplayContentTest, EveryTaskHintFitsItsBoxAndClearsTheHud) {
  for (int level : {3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) {
    SCOPED_TRACE("level " + std::to_string(level));
    Open(level);
    const SceneObject* hud = SceneObject::FindPath("/Canvas/Gameplay", true);
    ASSERT_NE(hud, nullptr);
    const std::vector<SceneObject*>& tasks = levels_->m_level.m_TaskObjects;
    // The task at `no`, or null at the end marker.
    const auto task = [&](int no) { return no < static_cast<int>(tasks.size()) ? tasks[static_cast<size_t>(no)] : nullptr; };
    for (int no = levels_->m_level.currentTaskNo; task(no); ++no) {
      SCOPED_TRACE(task(no)->name());
      while (levels_->m_level.currentTaskNo < no && Clocks::sinceSceneLoad() < 60.0) Frames(1);
      ASSERT_EQ(levels_->m_level.currentTaskNo, no);
      Frames(30);  // the task's machine and its panels are in place
      SceneObject* display = task(no)->FindChild("Hint/Display");
      ASSERT_NE(display, nullptr) << "no hint";
      ASSERT_TRUE(display->activeInTree());
      ASSERT_GT(display->childCount(), 0);
      for (int say = 0; say < display->childCount(); ++say) {
        for (int i = 0; i < display->childCount(); ++i) display->child(i)->SetActive(i == say);
        Frames(1);
        const SceneObject* box = display->child(say);
        const Text* text = box->FindChild("Text") ? box->FindChild("Text")->FindComponent<Text>() : nullptr;
        ASSERT_NE(text, nullptr) << box->name();
        EXPECT_FALSE(text->visibleText().empty()) << box->name();
        // The caret after the last character stands inside the text's rectangle.
        float lineHeight = 0.0f;
        const Vec2 end = const_cast<Text*>(text)->EndPosition(lineHeight);
        EXPECT_LE(end.x, text->node()->max.x + 0.5f) << "runs out of its box: " << text->text;
        EXPECT_GE(end.y - lineHeight * 0.5f, text->node()->min.y - 0.5f) << "runs out of its box: " << text->text;
        Vec2 lo, hi;
        ASSERT_TRUE(DrawnRect(box, lo, hi));
        const SceneObject* under = HudUnder(hud, lo, hi);
        EXPECT_EQ(under, nullptr) << box->name() << " over " << (under ? under->path() : "");
      }
      if (task(no + 1)) levels_->TaskComplete(0.0f);
    }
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

// The screen after level 12 celebrates only a finished valley; otherwise it
// names the levels without stars, and the words stay inside the banner.
TEST_F(GameplayContentTest, GameCompleteNamesTheLevelsStillToFinish) {
  const struct {
    std::vector<int> starred;
    const char* title;
  } cases[] = {
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, "ALL LEVELS DONE!"},
      {{7, 8, 10, 11, 12}, "Levels 1-6 and 9 are still to finish"},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, "Level 12 is still to finish"},
      {{2, 4, 6, 8, 10, 12}, "Levels 1, 3, 5, 7, 9 and 11 are still to finish"},
      {{}, "Levels 1-12 are still to finish"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    Open(12);
    // A level stored with 0 stars (played, never finished) is as unfinished as one never played.
    for (int level = 1; level <= 12; ++level) Prefs::WriteInt(StoredKeys::StarLevel(level), 0);
    for (int level : c.starred) Prefs::WriteInt(StoredKeys::StarLevel(level), 1 + level % 3);
    DialogManager::instance->OpenScreen(ScreenName::GameComplete);
    Frames(2);
    ASSERT_TRUE(Shown("/Canvas/GameComplete"));
    const Text* title = SceneObject::FindPath("/Canvas/GameComplete/Card/Banner/Title", true)->FindComponent<Text>();
    EXPECT_EQ(title->text, c.title);
    float lineHeight = 0.0f;
    const Vec2 end = const_cast<Text*>(title)->EndPosition(lineHeight);
    EXPECT_LE(end.x, title->node()->max.x + 0.5f) << "runs out of the banner";
    EXPECT_GE(end.y - lineHeight * 0.5f, title->node()->min.y - 0.5f) << "runs out of the banner";
  }
}

TEST(GameCompleteSummaryTest, TitleRunsAndSingleLevels) {
  const struct {
    std::vector<int> unfinished;
    const char* title;
  } cases[] = {
      {{}, "ALL LEVELS DONE!"},
      {{9}, "Level 9 is still to finish"},
      {{3, 4}, "Levels 3-4 are still to finish"},
      {{1, 3}, "Levels 1 and 3 are still to finish"},
      {{1, 2, 3, 5, 6, 8, 12}, "Levels 1-3, 5-6, 8 and 12 are still to finish"},
  };
  for (const auto& c : cases) EXPECT_EQ(GameCompleteSummary::TitleFor(c.unfinished), c.title);
}

}  // namespace
}  // namespace bw::test
