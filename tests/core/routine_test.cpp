// Timed routines: when they resume, and that stopped ones never do.
#include <gtest/gtest.h>

#include "platform/core/field_codec.h"
#include "platform/core/time.h"
#include "tests/support/engine_fixture.h"

namespace bw::test {
namespace {

// Runs whichever routine a test hands it and counts resumptions.
class Runner : public Component {
  BW_COMPONENT(Runner)
 public:
  std::vector<std::string> steps;
  bool flag = false;

  // The two waits run one after the other: the real-time wait starts counting only when the
  // game-time wait has ended. The number of steps, 1 to 3, therefore tells a test how far the
  // routine got.
  Routine Waits(double game, double real) {
    steps.push_back("begin");
    co_await WaitSeconds(game);
    steps.push_back("game");
    co_await WaitRealSeconds(real);
    steps.push_back("real");
  }
  Routine ZeroWait() {
    steps.push_back("before");
    co_await WaitSeconds(0);
    steps.push_back("after");
  }
  // Has no end of its own, so it runs until something stops it. The first tick is pushed inside
  // StartRoutine, and each frame after that adds one.
  Routine Loop() {
    for (;;) {
      steps.push_back("tick");
      co_await NextFrame();
    }
  }
  Routine UntilFlag() {
    co_await WaitUntil([this] { return flag; });
    steps.push_back("flag");
  }
  Routine UntilFlagOrNow() {
    co_await WaitUntilOrNow([this] { return flag; });
    steps.push_back("flag");
  }
  // Takes a pointer because the handle is known only once StartRoutine has returned, while the
  // part before the first wait runs inside that call. The handle pointed to must still exist when
  // the routine reads it a frame later.
  Routine StopsItself(RoutineHandle* self) {
    co_await NextFrame();  // the handle is known from here on
    steps.push_back("one");
    StopRoutine(*self);
    co_await NextFrame();
    steps.push_back("never");
  }
};

BW_REGISTER_COMPONENT(Runner)
void Runner::Describe(TypeBuilder<Runner>&) {}

class RoutineTest : public EngineTest {
 protected:
  void SetUp() override {
    StartEngine();
    runner = SceneObject::Create("R")->Attach<Runner>();
  }
  Runner* runner = nullptr;
};

TEST_F(RoutineTest, StartingRunsToTheFirstWaitAtOnce) {
  runner->StartRoutine(runner->ZeroWait());
  EXPECT_EQ(runner->steps, (std::vector<std::string>{"before"}));
}

TEST_F(RoutineTest, ZeroSecondWaitResumesNextFrameEvenWhenPaused) {
  Clocks::setTimeScale(0.0f);
  runner->StartRoutine(runner->ZeroWait());
  Frames(1);
  EXPECT_EQ(runner->steps, (std::vector<std::string>{"before", "after"}));
}

TEST_F(RoutineTest, GameWaitsStandStillAtTimeScaleZeroRealWaitsDoNot) {
  runner->StartRoutine(runner->Waits(0.5, 0.5));
  // 29 frames of 1/60 s make 0.483 s and the 30th reaches 0.5 s, so the game wait must end in
  // exactly that frame.
  Frames(29, 1.0 / 60.0);
  EXPECT_EQ(runner->steps.size(), 1u) << "0.483 s is not yet 0.5 s";
  Frames(1, 1.0 / 60.0);
  ASSERT_EQ(runner->steps.size(), 2u);
  EXPECT_EQ(runner->steps[1], "game");

  Clocks::setTimeScale(0.0f);
  // The real wait began in the 30th frame, so its 0.5 s take 30 more; 31 leave one to spare.
  Frames(31, 1.0 / 60.0);  // the real-time wait runs on while the game is paused
  EXPECT_EQ(runner->steps.back(), "real");
}

TEST_F(RoutineTest, GameWaitDoesNotEndWhilePaused) {
  runner->StartRoutine(runner->Waits(0.1, 0.0));
  Clocks::setTimeScale(0.0f);
  Frames(120);
  EXPECT_EQ(runner->steps.size(), 1u);
  Clocks::setTimeScale(1.0f);
  Frames(7);
  // The 120 paused frames counted for nothing; these seven have to cover both waits, which gives
  // begin, game and real.
  EXPECT_EQ(runner->steps.size(), 3u);
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrame) {
  runner->StartRoutine(runner->UntilFlag());
  Frames(3);
  EXPECT_TRUE(runner->steps.empty());
  runner->flag = true;
  Frames(1);
  EXPECT_EQ(runner->steps, (std::vector<std::string>{"flag"}));
}

// Started with the condition true, it goes on at once; false, it waits like
// WaitUntil and resumes in the first frame that finds it true.
TEST_F(RoutineTest, WaitUntilOrNowGoesOnAtOnceOnlyWhenTheConditionHoldsAlready) {
  for (const bool already : {true, false}) {
    SCOPED_TRACE(already ? "true at the start" : "false at the start");
    Runner* r = SceneObject::Create("Now")->Attach<Runner>();
    r->flag = already;
    r->StartRoutine(r->UntilFlagOrNow());
    // Read before any frame has run, so a step here can only come from inside StartRoutine.
    EXPECT_EQ(r->steps.size(), already ? 1u : 0u);
    if (already) continue;
    Frames(2);
    EXPECT_TRUE(r->steps.empty());
    r->flag = true;
    Frames(1);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"flag"}));
  }
}

TEST_F(RoutineTest, StoppedRoutinesNeverResume) {
  struct Case {
    const char* how;
  } cases[] = {{"handle"}, {"deactivate"}, {"destroy"}, {"stop-all"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    SceneObject* o = SceneObject::Create(std::string("Stop-") + c.how);
    Runner* r = o->Attach<Runner>();
    RoutineHandle h = r->StartRoutine(r->Loop());
    Frames(1);
    ASSERT_EQ(r->steps.size(), 2u);
    // Taken while this case's routine still runs, so the check at the end expects exactly one
    // fewer.
    const int liveBefore = engine().liveRoutineCount();
    const std::string how = c.how;
    if (how == "handle") r->StopRoutine(h);
    if (how == "deactivate") o->SetActive(false);
    if (how == "destroy") SceneObject::Destroy(o);
    if (how == "stop-all") r->StopAllRoutines();
    const std::vector<std::string> before = r->steps;
    Frames(3);
    // After the frames a destroyed runner is not touched again; for that case only the engine's
    // count shows that the routine has gone.
    if (how != "destroy") {
      EXPECT_EQ(r->steps, before);
      o->SetActive(true);
      Frames(2);
      EXPECT_EQ(r->steps, before) << "reactivation does not bring a routine back";
    }
    EXPECT_EQ(engine().liveRoutineCount(), liveBefore - 1);
    engine().StopRoutine(h);  // a stale handle is ignored
  }
}

TEST_F(RoutineTest, RoutineCanStopItself) {
  RoutineHandle h;
  // The assignment happens after the routine has reached its first wait. Frame 1 then pushes "one"
  // and stops the routine; frames 2 and 3 would show "never" if the stop had failed.
  h = runner->StartRoutine(runner->StopsItself(&h));
  Frames(3);
  EXPECT_EQ(runner->steps, (std::vector<std::string>{"one"}));
  EXPECT_EQ(engine().liveRoutineCount(), 0);
}

TEST_F(RoutineTest, InactiveObjectRefusesRoutines) {
  runner->sceneObject()->SetActive(false);
  RoutineHandle h = runner->StartRoutine(runner->Loop());
  EXPECT_FALSE(h);
  // Not even the first tick is there: calling Loop() only makes the routine, and a refused start
  // runs none of its body.
  EXPECT_TRUE(runner->steps.empty());
  EXPECT_TRUE(Log::Contains("the object is inactive"));
}

}  // namespace
}  // namespace bw::test
