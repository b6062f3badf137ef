// The level timer: the time text, the countdown in game time, time-up and the
// watch-video extension.
#include <gtest/gtest.h>

#include <limits>

#include "flow/generic_ui_functions.h"
#include "game/stored_keys.h"
#include "tests/levels/gameplay_rig.h"

namespace bw::test {
namespace {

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
    Load(1, 0, false);
    Levels()->levelTime[0] = 90.0f;
    if (storedTime >= 0) Prefs::WriteInt(StoredKeys::LevelTimeValue(1), storedTime);
    Frames(1);
  }
  static std::string Clock() { return TextAt("/Canvas/Gameplay/Timer"); }
  static bool OfferShown() { return Shown("/Canvas/TimesUpOffer"); }
  // Runs 0.05 s frames until time-up; returns when it fired.
  double RunToTimesUp(double limit) {
    while (!Timer::instance->TimesUp && Clocks::sinceSceneLoad() < limit) engine().Frame(0.05);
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
  const std::string paused = Clock();
  Frames(600);
  EXPECT_EQ(Clock(), paused) << "paused, the time stands still";
  Clocks::setTimeScale(1.0f);
  RunUntil(31.0);
  EXPECT_EQ(Clock(), "00:59");
}

TEST_F(TimerTest, TimeUpOpensTheOfferASecondLaterAndRecordsTheTime) {
  LoadNinetySeconds();
  const double firedAt = RunToTimesUp(100.0);
  EXPECT_GT(firedAt, 89.0);
  EXPECT_LE(firedAt, 89.11) << "fires in the first pass with less than a second left";
  EXPECT_EQ(Clock(), "00:00");
  EXPECT_EQ(Prefs::ReadInt(StoredKeys::LevelTimeValue(1)), 89);
  RunUntil(firedAt + 0.9);
  EXPECT_FALSE(OfferShown());
  EXPECT_EQ(Clock(), "00:00") << "never a negative time";
  RunUntil(firedAt + 1.1);
  EXPECT_TRUE(OfferShown());
  EXPECT_FALSE(Shown("/Canvas/Gameplay"));
}

TEST_F(TimerTest, TimeUpKeepsALowerRecordedTime) {
  LoadNinetySeconds(50);
  RunToTimesUp(100.0);
  EXPECT_EQ(Prefs::ReadInt(StoredKeys::LevelTimeValue(1)), 50);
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
  RunUntil(88.5);
  CompleteLevel1();
  RunUntil(95.0);
  EXPECT_FALSE(Timer::instance->TimesUp);
  EXPECT_FALSE(OfferShown());
  EXPECT_TRUE(Shown("/Canvas/LevelComplete"));
  EXPECT_EQ(Prefs::ReadInt(StoredKeys::LevelTimeValue(1)), 88);
}

}  // namespace
}  // namespace bw::test
