// Scene switches, carried objects and background loads.
#include <gtest/gtest.h>

#include "platform/core/field_codec.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "probe_components.h"
#include "tests/support/engine_fixture.h"

namespace bw::test {
namespace {

// Requests a scene load from its OnFrame, to show when the switch happens.
class Loader : public Component {
  BW_COMPONENT(Loader)
 public:
  int target = 1;
  void OnFrame() override {
    // Asks again on each frame it runs. The request only notes the scene, so the rest of this
    // callback still runs in the old one.
    SceneLoader::LoadScene(target);
    // Tests both the index and a real object, since either could change without the other. The
    // line appears once in the log because this component leaves with its scene at the end of that
    // frame.
    if (SceneLoader::activeSceneIndex() == 0 && SceneObject::Find("/Camera")) Events().push_back("old scene still here");
  }
};
BW_REGISTER_COMPONENT(Loader)
void Loader::Describe(TypeBuilder<Loader>& r) { r.field("target", &Loader::target); }

class SceneTest : public EngineTest {
 protected:
  void SetUp() override {
    StartEngine();
    ASSERT_TRUE(engine().LoadProject());
    ASSERT_TRUE(engine().LoadSceneNow(0));
    // Cleared after the load, so that events from waking scene 0 do not show up in a test's
    // comparison. The Singleton pointer is static as well and could still hold an object from an
    // earlier test's engine.
    Events().clear();
    Singleton::instance = nullptr;
  }
};

TEST_F(SceneTest, LoadSwitchesAtTheEndOfTheFrame) {
  SceneObject::Find("/Camera")->Attach<Loader>();
  Frames(1);
  EXPECT_EQ(SceneLoader::activeSceneIndex(), 1);
  EXPECT_EQ(SceneObject::Find("/Camera"), nullptr);
  ASSERT_NE(SceneObject::Find("/Second"), nullptr);
  // The new scene was woken at the switch; it starts in the next frame.
  EXPECT_EQ(Events(), (std::vector<std::string>{"old scene still here", "second.OnCreate", "second.OnActivate"}));
}

TEST_F(SceneTest, LoadByNameAndUnknownScenes) {
  SceneLoader::LoadScene("second");
  Frames(1);
  EXPECT_EQ(SceneLoader::activeSceneName(), "second");
  SceneLoader::LoadScene("nowhere");
  // Neither the unknown name nor the unknown number may displace "second"; each has to leave its
  // own line in the log.
  SceneLoader::LoadScene(42);
  Frames(1);
  EXPECT_EQ(SceneLoader::activeSceneName(), "second");
  EXPECT_TRUE(Log::Contains("no scene named 'nowhere'"));
  EXPECT_TRUE(Log::Contains("no scene 42"));
}

TEST_F(SceneTest, BrokenSceneLeavesTheCurrentOneRunning) {
  SceneLoader::LoadScene("broken");
  Frames(1);
  // The old scene can only survive if the new one is built in full before the old one is given up.
  EXPECT_EQ(SceneLoader::activeSceneIndex(), 0);
  EXPECT_NE(SceneObject::Find("/Camera"), nullptr);
  EXPECT_TRUE(Log::Contains("unknown component type 'NoSuchThing'"));
}

TEST_F(SceneTest, CarriedObjectSurvivesReloadAndDuplicateRemovesItself) {
  SceneLoader::LoadScene("with_singleton");
  Frames(1);
  ASSERT_NE(Singleton::instance, nullptr);
  Singleton* first = Singleton::instance;
  first->value = 99;  // a value the reload must not reset

  // The file brings a second Controller. Its OnCreate finds the carried one in instance and
  // destroys its own object, and the one frame below covers both the switch and that removal.
  SceneLoader::LoadScene("with_singleton");
  Frames(1);
  EXPECT_EQ(Singleton::instance, first);
  // The search includes inactive objects, so a duplicate that was merely switched off would be
  // counted.
  EXPECT_EQ(SceneObject::FindAllByName("Controller", true).size(), 1u);
  EXPECT_EQ(Singleton::instance->value, 99);
  EXPECT_NE(SceneObject::Find("/Other"), nullptr) << "the rest of the scene was reloaded";

  SceneLoader::LoadScene("first");
  Frames(1);
  EXPECT_EQ(Singleton::instance, first) << "carried into every later scene";
  EXPECT_NE(SceneObject::Find("/Controller"), nullptr);
}

TEST_F(SceneTest, TimeSinceLevelLoadRestartsAtEachLoad) {
  Frames(30);
  EXPECT_NEAR(Clocks::sinceSceneLoad(), 0.5f, 1e-4f);
  SceneLoader::LoadScene(1);
  Frames(1);
  // The switch comes at the end of the frame, so none of that frame's time counts for the new
  // scene. Six more frames of 1/60 s then give 0.1 s.
  EXPECT_NEAR(Clocks::sinceSceneLoad(), 0.0f, 1e-6f);
  Frames(6);
  EXPECT_NEAR(Clocks::sinceSceneLoad(), 0.1f, 1e-4f);
}

TEST_F(SceneTest, BackgroundLoadReportsRisingProgressOverSeveralFrames) {
  for (bool threads : {true, false}) {
    SCOPED_TRACE(threads ? "worker thread" : "main thread only");
    StartEngine(FixturePath("core"));
    // A copy, because the engine that holds these options is destroyed two lines below.
    EngineOptions o = engine().options();
    o.threads = threads;
    // Assigning alone would build the new engine while the old one still lived; the reset keeps
    // them from overlapping.
    engine_.reset();
    engine_ = std::make_unique<Engine>(o);
    ASSERT_TRUE(engine().LoadProject());
    ASSERT_TRUE(engine().LoadSceneNow(0));

    std::shared_ptr<BackgroundLoad> op = SceneLoader::LoadInBackground(1);
    std::vector<float> seen;
    int frames = 0;
    // The limit of 100 keeps a stalled load from hanging the test. The loop ends with the frame
    // that switched, so the last value in seen is the progress at the switch.
    while (SceneLoader::activeSceneIndex() == 0 && frames < 100) {
      Frames(1);
      ++frames;
      seen.push_back(op->progress());
    }
    ASSERT_EQ(SceneLoader::activeSceneIndex(), 1) << (Log::Recent().empty() ? "" : Log::Recent().back().text);
    EXPECT_GE(frames, 3) << "the switch waits several frames";
    // Equal neighbours pass too, so progress may stand still for a frame but must not fall.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_LT(seen.front(), 1.0f);
    EXPECT_FLOAT_EQ(seen.back(), 1.0f);
    EXPECT_TRUE(op->done());
  }
}

}  // namespace
}  // namespace bw::test
