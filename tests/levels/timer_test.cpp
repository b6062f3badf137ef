// The level timer: the time text, the countdown in game time, time-up and the
// watch-video extension.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "flow/generic_ui_functions.h"
#include "game/stored_keys.h"
#include "tests/levels/gameplay_rig.h"

namespace bw::test {
namespace {

// Minutes are not folded into hours, so they may take three digits: 6005 s is 100 * 60 + 5 and
// reads "100:05". A time below zero reads as zero, with no minus sign.
TEST(TimeTextTest, MinutesAndSecondsWithLeadingZeros) {
  const struct {
    int seconds;
    const char* text;
  } cases[] = {{0, "00:00"},    {9, "00:09"},   {10, "00:10"},  {59, "00:59"},    {60, "01:00"},
               {75, "01:15"},   {599, "09:59"}, {600, "10:00"}, {6005, "100:05"}, {-1, "00:00"},
               {-125, "00:00"}};
  for (const auto& c : cases) EXPECT_EQ(Timer::FormatTime(c.seconds), c.text) << c.seconds;
}

class TimerTest : public GameplayTest {
 protected:
  // Level 1 with a 90 s limit, started.
  void LoadNinetySeconds(int storedTime = -1) {
    // The limit is written between Load and the first frame, so the 90 s are in place when the
    // first text is drawn.
    Load(1, 0, false);
    Levels()->levelTime[0] = 90.0f;
    // The default of -1 leaves the stored record alone; zero or more plants an earlier record for
    // the time-up to compare with.
    if (storedTime >= 0) Prefs::WriteInt(StoredKeys::LevelTimeValue(1), storedTime);
    Frames(1);
  }
  static std::string Clock() { return TextAt("/Canvas/Gameplay/Timer"); }
  static bool OfferShown() { return Shown("/Canvas/TimesUpOffer"); }
  // Runs 0.05 s frames until time-up; returns when it fired.
  double RunToTimesUp(double limit) {
    while (!Timer::instance->TimesUp && Clocks::sinceSceneLoad() < limit) engine().Frame(0.05);
    // The loop also ends at the limit, so a timer that never fired returns about the limit itself.
    // Callers must check the bounds or TimesUp.
    return Clocks::sinceSceneLoad();
  }
};

// A limit of 0 or less would end the level at once, a huge one overflows the
// whole-second count: each is refused with one line and the timer keeps its own.
TEST_F(TimerTest, ALimitOutOfRangeIsRefusedWithOneLine) {
  const float refused[] = {0.0f, -40.0f, 1e30f, std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN(), 3601.0f};
  for (const float limit : refused) {
    Load(1, 0, false);
    Levels()->levelTime[0] = limit;
    Frames(1);
    EXPECT_FLOAT_EQ(Timer::instance->LevelTime, Timer::kFallbackLimit) << limit;
    EXPECT_FALSE(Timer::instance->TimesUp) << limit;
    int lines = 0;
    for (const LogLine& line : Log::Recent()) lines += line.text.find("'s time limit (levelTime) of ") != std::string::npos;
    EXPECT_EQ(lines, 1) << limit;
    EXPECT_EQ(Clock(), "01:40") << limit;
  }
  Load(1, 0, false);
  Levels()->levelTime[0] = 3600.0f;
  Frames(1);
  EXPECT_EQ(Clock(), "60:00") << "an hour is still a limit";
}

TEST_F(TimerTest, ShowsTheLimitAndCountsDownInGameTime) {
  LoadNinetySeconds();
  EXPECT_EQ(Clock(), "01:30");
  EXPECT_FLOAT_EQ(Timer::instance->LevelTime, 90.0f);
  RunUntil(10.0);
  EXPECT_EQ(Clock(), "01:20");
  Clocks::setTimeScale(0.0f);
  Frames(1);
  // The text is taken after one paused frame and must still be the same 600 frames later.
  const std::string paused = Clock();
  Frames(600);
  EXPECT_EQ(Clock(), paused) << "paused, the time stands still";
  Clocks::setTimeScale(1.0f);
  RunUntil(31.0);
  EXPECT_EQ(Clock(), "00:59");
}

TEST_F(TimerTest, TimeUpOpensTheOfferASecondLater) {
  LoadNinetySeconds();
  const double firedAt = RunToTimesUp(100.0);
  EXPECT_GT(firedAt, 89.0);
  EXPECT_LE(firedAt, 89.11) << "fires in the first pass with less than a second left";
  EXPECT_EQ(Clock(), "00:00");
  RunUntil(firedAt + 0.9);
  EXPECT_FALSE(OfferShown());
  EXPECT_EQ(Clock(), "00:00") << "never a negative time";
  RunUntil(firedAt + 1.1);
  EXPECT_TRUE(OfferShown());
  EXPECT_FALSE(Shown("/Canvas/Gameplay"));
}

// Running out of time is no completed run: it stores nothing, and the fail
// screen shows this run's time beside the best of the runs that did complete.
TEST_F(TimerTest, TimeUpStoresNoTimeAndTheFailScreenShowsThisRunAndTheBest) {
  const struct {
    int stored;  // -1: absent
    const char* best;
  } cases[] = {{-1, "--:--"}, {0, "--:--"}, {50, "00:50"}, {150, "02:30"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    LoadNinetySeconds(c.stored);
    const double firedAt = RunToTimesUp(100.0);
    RunUntil(firedAt + 1.5);
    ASSERT_TRUE(OfferShown());
    SceneObject::Create("OfferButtons")->Attach<GenericUIFunctions>()->timeupclose();
    RunUntil(firedAt + 2.1);
    EXPECT_TRUE(Shown("/Canvas/LevelFail"));
    EXPECT_EQ(TextAt("/Canvas/LevelFail/RunTime"), "01:30") << "the run lasted the whole limit";
    EXPECT_EQ(TextAt("/Canvas/LevelFail/Best"), c.best);
    EXPECT_EQ(Prefs::ReadInt(StoredKeys::LevelTimeValue(1)), c.stored < 0 ? 0 : c.stored);
    EXPECT_EQ(Prefs::HasKey(StoredKeys::LevelTimeValue(1)), c.stored >= 0);
    engine_.reset();
  }
}

// The player's moves around a time-up, each at a moment measured from the
// latest time-up. Whatever the order, the clock never stands at 00:00 on the
// gameplay screen for longer than the offer's delay, and a level that was
// not completed stores no time.
TEST_F(TimerTest, AroundATimeUpTheClockNeverStaysAtZeroWithoutTheOffer) {
  enum class Move { Pause, PauseAsTheOfferOpens, Resume, Watch, GiveUp };
  struct Step {
    int timeUp;     // 1: the first time-up, 2: the one after the video
    double after;   // game seconds after that time-up
    Move move;
  };
  enum class End { Offer, Counting, Failed };
  const struct {
    const char* what;
    std::vector<Step> steps;
    End end;
  } cases[] = {
      {"a pause before the offer's delay ends", {{1, 0.5, Move::Pause}, {1, 0.5, Move::Resume}}, End::Offer},
      {"a pause in the frame the offer opens", {{1, 0.0, Move::PauseAsTheOfferOpens}, {1, 1.0, Move::Resume}},
       End::Offer},
      {"a pause during the offer", {{1, 1.5, Move::Pause}, {1, 1.5, Move::Resume}}, End::Offer},
      {"the video", {{1, 1.5, Move::Watch}}, End::Counting},
      {"a pause right after the video", {{1, 1.5, Move::Watch}, {1, 1.6, Move::Pause}, {1, 1.6, Move::Resume}},
       End::Counting},
      {"a second time-up, paused as its offer opens",
       {{1, 1.5, Move::Watch}, {2, 0.0, Move::PauseAsTheOfferOpens}, {2, 1.0, Move::Resume}}, End::Offer},
      {"giving up", {{1, 1.5, Move::GiveUp}}, End::Failed},
      {"a pause right after giving up", {{1, 1.5, Move::GiveUp}, {1, 1.6, Move::Pause}, {1, 1.6, Move::Resume}},
       End::Failed},
      {"giving up at the second time-up", {{1, 1.5, Move::Watch}, {2, 1.5, Move::GiveUp}}, End::Failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoadNinetySeconds();
    GenericUIFunctions* buttons = SceneObject::Create("Buttons")->Attach<GenericUIFunctions>();
    std::vector<double> timeUps;
    bool wasUp = false;
    double stuckSince = -1.0;
    // One frame, watching for time-ups and for a clock left at 00:00.
    auto frame = [&] {
      engine().Frame(0.05);
      const bool up = Timer::instance->TimesUp;
      if (up && !wasUp) timeUps.push_back(Clocks::sinceSceneLoad());
      wasUp = up;
      const bool stuck = Shown("/Canvas/Gameplay") && Clock() == "00:00";
      if (!stuck) stuckSince = -1.0;
      else if (stuckSince < 0.0) stuckSince = Clocks::sinceSceneLoad();
      ASSERT_FALSE(stuck && Clocks::sinceSceneLoad() - stuckSince > Timer::kTimesUpOfferDelay + 0.1)
          << "00:00 without the offer since " << stuckSince;
    };
    for (const Step& step : c.steps) {
      while (static_cast<int>(timeUps.size()) < step.timeUp ||
             Clocks::sinceSceneLoad() < timeUps[static_cast<size_t>(step.timeUp - 1)] + step.after) {
        ASSERT_LT(Clocks::sinceSceneLoad(), 400.0);
        frame();
        if (HasFatalFailure()) return;
      }
      switch (step.move) {
        case Move::PauseAsTheOfferOpens:
          while (!OfferShown() && !HasFatalFailure()) frame();
          [[fallthrough]];
        case Move::Pause:
          buttons->PauseButtonClick();
          for (int i = 0; i < 20; ++i) frame();  // the pause menu stays a while
          EXPECT_TRUE(Shown("/Canvas/Pause"));
          break;
        case Move::Resume: buttons->ResumeButtonClick(); break;
        case Move::Watch:
          buttons->watchvideo();
          buttons->ResumeButtonClick();
          break;
        case Move::GiveUp: buttons->timeupclose(); break;
      }
    }
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(OfferShown(), c.end == End::Offer);
    EXPECT_EQ(Shown("/Canvas/LevelFail"), c.end == End::Failed);
    if (c.end == End::Counting) {
      EXPECT_NE(Clock(), "00:00");
    }
    EXPECT_FALSE(Prefs::HasKey(StoredKeys::LevelTimeValue(1)));
    engine_.reset();
  }
}

TEST_F(TimerTest, WatchingTheVideoGivesTwoMinutesAndTimeUpCanComeAgain) {
  LoadNinetySeconds();
  const double firstAt = RunToTimesUp(100.0);
  RunUntil(firstAt + 1.5);
  ASSERT_TRUE(OfferShown());
  // The offer's watch button (no video in this scene), then back to play.
  // The HUD the timer sits on is hidden by the offer, yet the time is given.
  ASSERT_FALSE(Shown("/Canvas/Gameplay"));
  SceneObject::Create("OfferButtons")->Attach<GenericUIFunctions>()->watchvideo();
  DialogManager::instance->ActivateScreen(ScreenName::Gameplay, 0.0f);
  Frames(1);
  EXPECT_FALSE(Timer::instance->TimesUp);
  EXPECT_EQ(Clock(), "02:00");
  RunUntil(firstAt + 30.0);
  EXPECT_EQ(Clock(), "01:31");
  const double secondAt = RunToTimesUp(firstAt + 200.0);
  EXPECT_TRUE(Timer::instance->TimesUp);
  EXPECT_NEAR(secondAt - firstAt, 120.5, 1.0);
  RunUntil(secondAt + 1.1);
  EXPECT_TRUE(OfferShown());
}

TEST_F(TimerTest, ACompletedLevelNoLongerRunsOutOfTime) {
  LoadNinetySeconds();
  // At 88.5 s the timer still has 1.5 s, so the level is completed just before the time-up due at
  // 89 s.
  RunUntil(88.5);
  CompleteLevel1();
  RunUntil(95.0);
  EXPECT_FALSE(Timer::instance->TimesUp);
  EXPECT_FALSE(OfferShown());
  EXPECT_TRUE(Shown("/Canvas/LevelComplete"));
  // Completing the level records the time too, in whole seconds: 88.5 becomes 88.
  EXPECT_EQ(Prefs::ReadInt(StoredKeys::LevelTimeValue(1)), 88);
}

}  // namespace
}  // namespace bw::test
