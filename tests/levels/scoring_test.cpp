// Stars, cash and best times at level completion.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/stored_keys.h"
#include "tests/levels/gameplay_rig.h"

namespace bw::test {
namespace {

// Checks the stars held during a run, the stars and texts of the end screens, and the values that
// completion stores. The tests load a level, move the clock on with RunUntil or Frames, finish it
// through a task report or CompleteLevel1, and then read Prefs or the canvas. Elapsed time ties
// the results together: it decides the stars, the shown time and the best time.
bool HeldStar(int slot) { return GameplayTest::Obj("/Canvas/Gameplay/Stars/Slot" + std::to_string(slot) + "/Star")->ownActive(); }
// Reads the star's own flag, not whether it can be seen: a star may already be lit while the
// LevelComplete screen above it is still hidden.
bool EndScreenStar(int slot) {
  return GameplayTest::Obj("/Canvas/LevelComplete/Stars/Slot" + std::to_string(slot) + "/Star")->ownActive();
}

TEST_F(GameplayTest, StarsGoAtThirteenAndFifteenSixteenthsOfTheLimit) {
  Load(1);  // a 160 s limit
  const struct {
    double at;
    // 160 * 13/16 is 130 s and 160 * 15/16 is 150 s, so the samples lie 0.2 s either side of each
    // threshold. The last one, past the limit, shows that one star remains.
    int stars;
  } steps[] = {{129.8, 3}, {130.2, 2}, {149.8, 2}, {150.2, 1}, {200.0, 1}};
  for (const auto& s : steps) {
    RunUntil(s.at);
    EXPECT_EQ(Stars()->starCount(), s.stars) << "at " << s.at << " s";
    for (int slot = 1; slot <= 3; ++slot) EXPECT_EQ(HeldStar(slot), slot <= s.stars) << "slot " << slot << " at " << s.at;
  }
}

TEST_F(GameplayTest, AFrameAcrossBothThresholdsDropsTwoStars) {
  Load(1, 0, false);
  Levels()->levelTime[0] = 1.6f;  // thresholds at 1.3 s and 1.5 s
  // Four frames of 0.32 s end at 1.28 s, just short of 1.3 s. The fifth ends at 1.6 s, past both
  // thresholds, so a single update has to take two stars.
  Frames(4, 0.32);
  EXPECT_EQ(Stars()->starCount(), 3);
  Frames(1, 0.32);
  EXPECT_EQ(Stars()->starCount(), 1);
}

TEST_F(GameplayTest, EarnedStarsPopUpInRealTimeOneByOne) {
  Load(1);
  RunUntil(131.0);
  ASSERT_EQ(Stars()->starCount(), 2);
  CompleteLevel1();
  EXPECT_EQ(Prefs::ReadInt(StoredKeys::StarLevel(1)), 2);
  Clocks::setTimeScale(0.0f);  // real time runs on while the game stands still
  const struct {
    double after;
    bool first, second;
  } steps[] = {{0.45, false, false}, {0.55, true, false}, {0.95, true, false}, {1.05, true, true}, {3.0, true, true}};
  const double start = engine().realTime();
  // The small tolerance absorbs rounding in the summed 0.05 s frames. Without it, a sum just under
  // 0.45 could run one more frame, to 0.5, where the first star is due.
  for (const auto& s : steps) {
    while (engine().realTime() - start + 1e-6 < s.after) engine().Frame(0.05);
    EXPECT_EQ(EndScreenStar(1), s.first) << s.after;
    EXPECT_EQ(EndScreenStar(2), s.second) << s.after;
    EXPECT_FALSE(EndScreenStar(3)) << s.after;
  }
  EXPECT_FALSE(Shown("/Canvas/LevelComplete")) << "the screen waits in game time";
  Clocks::setTimeScale(1.0f);
  RunUntil(Clocks::sinceSceneLoad() + 2.6);
  EXPECT_TRUE(Shown("/Canvas/LevelComplete"));
}

TEST_F(GameplayTest, TheLastLevelOpensGameCompleteAndLightsNoStars) {
  Load(4);
  Task("Level4/ForkLifterTask")->Report();
  // Reporting straight after loading fixes the run time, so the text below reads 00:00 although
  // the clock goes on to 3 s.
  RunUntil(3.0);
  EXPECT_TRUE(Shown("/Canvas/GameComplete"));
  EXPECT_FALSE(Shown("/Canvas/LevelComplete"));
  EXPECT_FALSE(Levels()->shouldShowLevelCompleteStars);
  EXPECT_EQ(Prefs::ReadInt(StoredKeys::StarLevel(4)), 3);
  EXPECT_FALSE(Prefs::HasKey(StoredKeys::LevelsUnlocked)) << "nothing lies beyond the last level";
  EXPECT_EQ(Prefs::ReadInt(StoredKeys::PlayerCash), 5000);
  for (int slot = 1; slot <= 3; ++slot) EXPECT_FALSE(EndScreenStar(slot));
  EXPECT_EQ(TextAt("/Canvas/GameComplete/Time"), "00:00");
}

// Completing level 1 after 131 s with two stars, over what earlier plays stored.
TEST_F(GameplayTest, CompletionStoresUnlockStarsCashAndBestTime) {
  struct Stored {
    int unlocked, stars, cash, time;  // -1: absent
  };
  // Each stored value follows its own rule: the unlocked level never drops (5 stays 5), stars take
  // the latest result even when it is worse (3 becomes 2), cash grows by 5000, and time keeps the
  // smaller value unless the old one is 0.
  const struct {
    const char* what;
    Stored before, after;
    const char* bestText;  // this run's time always reads 02:11
  } cases[] = {
      {"first completion", {-1, -1, -1, -1}, {2, 2, 5000, 131}, "02:11"},
      {"a replay, slower", {5, 3, 5000, 100}, {5, 2, 10000, 100}, "01:40"},
      {"a replay, faster", {2, 1, 20000, 200}, {2, 2, 25000, 131}, "02:11"},
      {"a recorded 0 counts as none", {2, 3, 0, 0}, {2, 2, 5000, 131}, "02:11"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir data;
    Load(1, 0, false, data.path());
    auto preset = [](std::string_view key, int v) {
      // A -1 leaves the key out altogether, which is a different case from a stored 0.
      if (v >= 0) Prefs::WriteInt(key, v);
    };
    preset(StoredKeys::LevelsUnlocked, c.before.unlocked);
    preset(StoredKeys::StarLevel(1), c.before.stars);
    preset(StoredKeys::PlayerCash, c.before.cash);
    preset(StoredKeys::LevelTimeValue(1), c.before.time);
    // 131 s lies between the thresholds at 130 s and 150 s, hence two stars in each case.
    RunUntil(131.0);
    CompleteLevel1();
    EXPECT_EQ(Prefs::ReadInt(StoredKeys::LevelsUnlocked), c.after.unlocked);
    EXPECT_EQ(Prefs::ReadInt(StoredKeys::StarLevel(1)), c.after.stars);
    EXPECT_EQ(Prefs::ReadInt(StoredKeys::PlayerCash), c.after.cash);
    EXPECT_EQ(Prefs::ReadInt(StoredKeys::LevelTimeValue(1)), c.after.time);
    EXPECT_EQ(TextAt("/Canvas/LevelComplete/RunTime"), "02:11");
    EXPECT_EQ(TextAt("/Canvas/LevelComplete/Time"), c.bestText);
    // The fixture's engine outlives this loop body but the data folder does not, so the engine has
    // to end first.
    engine_.reset();
  }
}

// The scene controller's level can move on while the level is still being
// played (NEXT raises it before the scene switch at the end of the frame);
// completion still stores every key once, under the level played, and
// nothing under the other level.
TEST_F(GameplayTest, CompletionStoresEachKeyUnderTheLevelPlayed) {
  TempDir data;
  Load(1, 0, true, data.path());
  RunUntil(131.0);
  SceneController::instance->currentLevel = 2;
  CompleteLevel1();
  std::map<std::string, PrefsStore::Value, std::less<>> stored;
  std::string error;
  ASSERT_TRUE(PrefsStore::Parse(engine().prefs().Serialize(), stored, error)) << error;
  // Comparing the whole store also catches extra keys, such as one for level 2. The unlocked level
  // is 2, one above the level played, and not 3.
  const std::map<std::string, PrefsStore::Value, std::less<>> expected = {
      {std::string(StoredKeys::LevelsUnlocked), 2},
      {StoredKeys::StarLevel(1), 2},
      {std::string(StoredKeys::PlayerCash), 5000},
      {StoredKeys::LevelTimeValue(1), 131},
  };
  EXPECT_EQ(stored, expected);
}

TEST_F(GameplayTest, TheLevelCompleteScreenShowsTimeRewardAndNewTotal) {
  Load(1, 0, false);
  // The earlier cash is stored before the first frame runs; 5000 plus the 5000 reward gives the
  // 10000 total.
  Prefs::WriteInt(StoredKeys::PlayerCash, 5000);
  Frames(1);
  RunUntil(75.0);
  CompleteLevel1();
  RunUntil(Clocks::sinceSceneLoad() + 2.6);
  ASSERT_TRUE(Shown("/Canvas/LevelComplete"));
  EXPECT_EQ(TextAt("/Canvas/LevelComplete/Time"), "01:15");
  EXPECT_EQ(TextAt("/Canvas/LevelComplete/Reward/Value"), "5000");
  EXPECT_EQ(TextAt("/Canvas/LevelComplete/Total/Value"), "10000");
}

}  // namespace
}  // namespace bw::test
