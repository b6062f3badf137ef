#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <memory>

#include "platform/anim/animation.h"
#include "platform/core/engine.h"
#include "platform/core/field_codec.h"
#include "tests/support/engine_fixture.h"
#include "platform/core/hooks.h"
#include "platform/core/scene_file.h"

namespace bw {
namespace {

// The target of the clips' events.
class Counter : public Component {
  BW_COMPONENT(Counter)
 public:
  int hits = 0;
  int sum = 0;
  int hides = 0;
  void Hit(int n) {
    ++hits;
    sum += n;
  }
  void Hide() {
    ++hides;
    sceneObject()->SetActive(false);
  }
};
BW_REGISTER_COMPONENT(Counter)
void Counter::Describe(TypeBuilder<Counter>& r) {
  r.op("Hit", &Counter::Hit);
  r.op("Hide", &Counter::Hide);
}

// What the renderer would be told.
Vec2 gOffset(0.0f);
int gMaterial = -1;
bool RecordOffset(SceneObject&, int material, Vec2 offset) {
  gMaterial = material;
  gOffset = offset;
  return true;
}

class AnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = std::make_unique<Engine>(test::HeadlessOptions(BW_TEST_FIXTURES "/anim", dirs_.Fresh()));
    ASSERT_TRUE(engine->LoadProject());
    ASSERT_TRUE(engine->LoadSceneNow(0));
    crane = SceneObject::Find("Crane");
    arm = crane->FindChild("Arm");
    anim = crane->FindComponent<Animation>();
    counter = crane->FindComponent<Counter>();
    SetUvOffsetSetter(&RecordOffset);
  }
  void TearDown() override {
    SetUvOffsetSetter(nullptr);
    engine.reset();
  }
  // Frames of 0.05 s until `seconds` of game time have passed.
  void Run(double seconds) {
    const int n = static_cast<int>(std::lround(seconds / 0.05));
    for (int i = 0; i < n; ++i) engine->Frame(0.05);
  }

  test::TempDirs dirs_;  // outlives the engine
  std::unique_ptr<Engine> engine;
  SceneObject* crane = nullptr;
  SceneObject* arm = nullptr;
  Animation* anim = nullptr;
  Counter* counter = nullptr;
};

TEST_F(AnimationTest, CurvesReachTheirValuesAtTheirTimes) {
  // Played automatically in the first frame: clip time counts from there.
  engine->Frame(0.05);
  ASSERT_TRUE(anim->IsPlaying("Lift"));
  Run(0.5);
  EXPECT_NEAR(arm->localPosition().y, 1.0f, 1e-4f);
  EXPECT_NEAR(arm->localEuler().y, 45.0f, 1e-3f);
  EXPECT_NEAR(crane->localScale().x, 2.0f, 1e-4f);
  EXPECT_NEAR(crane->localScale().y, 1.0f, 1e-4f);
  EXPECT_FALSE(arm->FindChild("Lamp")->ownActive());
  EXPECT_EQ(gMaterial, 1);
  EXPECT_NEAR(gOffset.x, 0.25f, 1e-4f);
  EXPECT_NEAR(gOffset.y, 0.5f, 1e-4f);
  Run(0.25);
  EXPECT_TRUE(arm->FindChild("Lamp")->ownActive());
  EXPECT_NEAR(crane->localScale().y, 2.0f, 1e-4f);
  Run(0.5);  // past the end of a "once" clip: it stops on its last values
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_NEAR(arm->localPosition().y, 2.0f, 1e-4f);
  EXPECT_NEAR(arm->localEuler().y, 90.0f, 1e-3f);
  EXPECT_EQ(counter->hits, 1);
  EXPECT_EQ(counter->sum, 7);
}

TEST_F(AnimationTest, ANegativeSpeedPlaysBackwardsFromTheEnd) {
  anim->autoPlay = false;
  engine->Frame(0.05);
  anim->SetSpeed("Lift", -2.0f);
  ASSERT_TRUE(anim->Play("Lift"));
  Run(0.25);  // half a clip at double speed, backwards
  EXPECT_NEAR(arm->localPosition().y, 1.0f, 1e-4f);
  Run(0.05);
  EXPECT_EQ(counter->hits, 1);  // the event at 0.5 was passed on the way down
  Run(0.5);
  EXPECT_NEAR(arm->localPosition().y, 0.0f, 1e-4f);
  EXPECT_FALSE(anim->IsPlaying("Lift"));
  EXPECT_EQ(counter->hits, 1);
}

TEST_F(AnimationTest, PlaybackStandsStillAtTimeScaleZero) {
  engine->Frame(0.05);
  Run(0.25);
  const float y = arm->localPosition().y;
  engine->setTimeScale(0.0f);
  Run(2.0);
  EXPECT_EQ(arm->localPosition().y, y);
  EXPECT_TRUE(anim->IsPlaying("Lift"));
  engine->setTimeScale(1.0f);
  Run(0.25);
  EXPECT_NEAR(arm->localPosition().y, y + 0.5f, 1e-4f);
}

TEST_F(AnimationTest, EventsFireOncePerPass) {
  struct Case {
    const char* clip;
    float speed;
    double seconds;
    int hits;
  } cases[] = {
      {"Spin", 1.0f, 3.1, 3},    // loop: 0.25, 1.25, 2.25
      {"Spin", -1.0f, 3.1, 3},   // loop backwards: 0.25 of each pass
      {"Swing", 1.0f, 2.1, 2},   // ping-pong: once out, once back
      {"Spin", 4.0f, 1.0, 4},    // several passes within a few frames
  };
  engine->Frame(0.05);  // the default clip's automatic start is behind us
  for (const Case& c : cases) {
    anim->Stop();
    counter->hits = 0;
    anim->SetSpeed(c.clip, c.speed);
    ASSERT_TRUE(anim->Play(c.clip));
    Run(c.seconds);
    EXPECT_EQ(counter->hits, c.hits) << c.clip << " at " << c.speed;
    EXPECT_TRUE(anim->IsPlaying(c.clip));
  }
}

// A looping clip whose event hides its own object: at steps whose frames
// land on the clip's end (float steps sum just past it), the loop's first
// keys would show the object again in the same frame, and the event would
// hide it once more a pass later.
TEST_F(AnimationTest, AnEventThatHidesTheObjectHasTheLastWord) {
  SceneObject* beacon = SceneObject::Find("Beacon");
  Animation* flash = beacon->FindComponent<Animation>();
  Counter* hider = beacon->FindComponent<Counter>();
  const double steps[] = {0.25, 0.1, 0.05, 1.0 / 30.0, 1.0 / 60.0, 0.3};
  for (double dt : steps) {
    beacon->SetActive(true);
    flash->Stop();
    hider->hides = 0;
    ASSERT_TRUE(flash->Play("Flash"));
    for (double t = 0.0; t < 3.0; t += dt) engine->Frame(dt);
    EXPECT_FALSE(beacon->ownActive()) << "step " << dt;
    EXPECT_EQ(hider->hides, 1) << "step " << dt;
  }
}

TEST_F(AnimationTest, PlayingAnotherClipStopsTheFirstAndReplayingDoesNotRewind) {
  engine->Frame(0.05);
  Run(0.25);
  ASSERT_TRUE(anim->Play("Spin"));
  EXPECT_FALSE(anim->IsPlaying("Lift"));
  EXPECT_TRUE(anim->IsPlaying("Spin"));
  const float y = arm->localPosition().y;
  Run(0.5);
  EXPECT_EQ(arm->localPosition().y, y);  // Lift no longer moves the arm
  EXPECT_NEAR(anim->State("Spin")->time(), 0.5f, 1e-4f);
  anim->Play("Spin");  // every frame, as a driving script would
  Run(0.25);
  EXPECT_NEAR(anim->State("Spin")->time(), 0.75f, 1e-4f);
  EXPECT_FALSE(anim->Play("NoSuchClip"));
  ASSERT_TRUE(anim->Play("Hold"));
  Run(2.0);  // clamp: holds the last value and keeps playing
  EXPECT_NEAR(arm->localPosition().z, 4.0f, 1e-4f);
  EXPECT_TRUE(anim->IsPlaying("Hold"));
}

TEST_F(AnimationTest, ABadClipNamesTheFileAndTheFault) {
  AnimationClip* clip = nullptr;
  LiveLoadContext ctx;
  try {
    FieldCodec<AnimationClip*>::Read(Json("Broken"), clip, ctx);
    FAIL() << "a broken clip was read";
  } catch (const FieldError& e) {
    EXPECT_NE(e.reason.find("anims/Broken.json"), std::string::npos) << e.reason;
    EXPECT_NE(e.reason.find("unknown property 'colour'"), std::string::npos) << e.reason;
  }
  EXPECT_THROW(FieldCodec<AnimationClip*>::Read(Json("Missing"), clip, ctx), FieldError);
}

}  // namespace
}  // namespace bw
