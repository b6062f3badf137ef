// Scene switching: the carried scene controller, the splash timeline and the
// loading screen's background load.
#include <gtest/gtest.h>

#include <vector>

#include "flow/loading_controller.h"
#include "flow/scene_controller.h"
#include "flow/splash_screen.h"
#include "platform/audio/audio_source.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/ui/painted.h"
#include "services/ads_manager_wrapper.h"
#include "sound/sound_manager.h"
#include "tests/flow/game_test.h"

namespace bw::test {
namespace {

// Checks how scenes follow one another: the controller that survives loads, the launch settings it
// reads, its moves between scenes, the timed splash and the loading bar. Tests boot a fixture
// scene, trigger a change and run frames, because a requested scene is checked as active after a
// frame and not straight after the call. Scene 3 supplies the SceneController, and the same
// instance then serves the scenes visited later in a test.
constexpr int kWithController = 3;

// Searches inactive objects as well, so a switched-off duplicate is counted. Roots already marked
// destroyed are skipped, since the list can still hold them.
int LiveControllers(Engine& engine) {
  int n = 0;
  for (const auto& root : engine.roots())
    if (!root->isDestroyed()) n += static_cast<int>(root->FindAllInChildren<SceneController>(true).size());
  return n;
}

class SceneFlowTest : public GameTest {};

// The scene has a controller of its own, so loading it again could leave two. The older one must
// win, and level 7 differs from the default 1, so a replaced or reset controller would be noticed.
TEST_F(SceneFlowTest, ReloadingKeepsTheFirstControllerAndItsLevel) {
  Boot(kWithController);
  ASSERT_NE(SceneController::instance, nullptr);
  SceneController* first = SceneController::instance;
  first->currentLevel = 7;
  first->ReloadScene();
  engine().Frame(kFrame);
  EXPECT_EQ(engine().activeScene(), kWithController);
  EXPECT_NE(SceneObject::Find("/ReloadMarker"), nullptr);
  EXPECT_EQ(LiveControllers(engine()), 1);
  EXPECT_EQ(SceneController::instance, first);
  EXPECT_EQ(SceneController::instance->currentLevel, 7);
  EXPECT_TRUE(first->sceneObject()->carriedAcrossLoads());
}

TEST_F(SceneFlowTest, LaunchSettingsPickTheStartLevelAndSteering) {
  struct Case {
    const char* level;
    const char* steering;
    int wantLevel, wantSteering;
    bool complains;
  };
  const Case cases[] = {
      {"2", "1", 2, 1, false},
      {"12", "2", 12, 2, false},
      {"two", "1", 1, 1, true},   // not a number: the default level stays
      {"0", "3", 1, 0, true},     // out of range: both defaults stay
      {"", "", 1, 0, false},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> settings;
    // An empty string in the table means the setting is left out altogether, which must give the
    // defaults, level 1 and steering 0, without a complaint.
    if (*c.level) settings["level"] = c.level;
    if (*c.steering) settings["steering"] = c.steering;
    Boot(kWithController, settings);
    ASSERT_NE(SceneController::instance, nullptr);
    EXPECT_EQ(SceneController::instance->currentLevel, c.wantLevel) << c.level;
    EXPECT_EQ(SceneController::instance->CurrentSteeringMode, c.wantSteering) << c.steering;
    // Boot clears the recent log before loading, so the lines counted belong to this case.
    // Out-of-range values are expected to give the same wording as text that is no number.
    EXPECT_EQ(CountLog("is not a number") > 0, c.complains) << c.level << " " << c.steering;
  }
}

TEST_F(SceneFlowTest, RelativeMovesFollowTheBuildOrder) {
  Boot(kWithController);
  // The order of the rows matters: the engine boots once and each move starts where the one before
  // ended, 3 to 4, 3, 1 and back to 3.
  const struct {
    void (SceneController::*move)();
    int from;
    int to;
  } cases[] = {
      {&SceneController::NextScene, 3, 4},
      {&SceneController::PreviousScene, 4, 3},
      {&SceneController::GotoMainMenu, 3, 1},
      {&SceneController::GotoTaskSelectionScene, 1, 3},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(engine().activeScene(), c.from);
    (SceneController::instance->*c.move)();
    engine().Frame(kFrame);
    EXPECT_EQ(engine().activeScene(), c.to);
  }
}

TEST_F(SceneFlowTest, GotoMainMenuStartsTheMusicFadeOut) {
  Boot(kWithController);
  auto* sound = MakeWith<SoundManager>("Sound");
  auto* music = MakeWith<AudioSource>("Music");
  music->playOnCreate = false;
  sound->AddNewMusicAudioSource(music);
  engine().Frame(kFrame);  // the manager starts: volumes stored and applied
  ASSERT_FLOAT_EQ(music->volume, 1.0f);
  // The volume is read before any frame runs, while the old scene is still active.
  SceneController::instance->GotoMainMenu();
  EXPECT_LT(music->volume, 1.0f);  // the fade's first step runs at once
  engine().Frame(kFrame);
  EXPECT_EQ(engine().activeScene(), 1);
}

// The splash waits in game time: a pause in the middle moves both moments.
TEST_F(SceneFlowTest, SplashAsksForTheAdvertAtEightSecondsAndLeavesAtNine) {
  // The second round adds 150 frames of real time at scale 0, which must not count towards the
  // splash.
  for (const double paused : {0.0, 2.5}) {
    SCOPED_TRACE(paused);
    Boot(0);
    auto* ads = MakeWith<AdsManagerWrapper>("Ads");
    ads->InitSucceded = true;  // the app-open request is seen as AdShown
    auto* splash = MakeWith<SplashScreen>("Splash");
    SceneObject* visuals = SceneObject::Create("Visuals", splash->sceneObject());
    visuals->SetActive(false);
    splash->EnableLoading();
    EXPECT_TRUE(visuals->ownActive());
    if (paused > 0) {
      Clocks::setTimeScale(0.0f);
      RunFor(paused);
      Clocks::setTimeScale(1.0f);
    }
    // The checks fall at 477, 483, 534 and 540 running frames, that is 7.95, 8.05, 8.9 and 9.0 s
    // of game time.
    RunFor(7.95);
    EXPECT_FALSE(ads->AdShown);
    RunFor(0.1);
    EXPECT_TRUE(ads->AdShown);
    RunFor(0.85);
    EXPECT_EQ(engine().activeScene(), 0);
    RunFor(0.1);
    EXPECT_EQ(engine().activeScene(), 1);
  }
}

TEST_F(SceneFlowTest, LoadingBarFollowsTheBackgroundLoadUntilTheNextScene) {
  Boot(2);
  SceneObject* screen = SceneObject::Create("Loading");
  // Kept off until the loader has its bar and wait time, so that it does not start with the
  // defaults.
  screen->SetActive(false);
  auto* bar = MakeWith<Image>("Bar", screen);
  bar->fillAmount = 0.0f;
  auto* loader = screen->Attach<LoadingController>();
  loader->movingObject = bar;
  loader->waitTime = 0.0f;
  screen->SetActive(true);
  EXPECT_EQ(loader->async, nullptr);  // a wait of 0 still ends next frame
  engine().Frame(kFrame);
  ASSERT_NE(loader->async, nullptr);
  EXPECT_EQ(loader->async->sceneIndex(), 3);
  std::vector<float> fills;
  // The limit of 20 frames stops the test from hanging if the load does not finish.
  for (int i = 0; i < 20 && engine().activeScene() == 2; ++i) {
    engine().Frame(kFrame);
    // Asked again because the frame may just have switched scenes, and the bar belongs to the one
    // that was left.
    if (engine().activeScene() == 2) fills.push_back(bar->fillAmount);
  }
  EXPECT_EQ(engine().activeScene(), 3);
  // Must stop the test here: front() and back() need a filled list, and the rising check needs two
  // values to compare.
  ASSERT_GE(fills.size(), 2u);
  EXPECT_GT(fills.front(), 0.0f);
  for (size_t i = 1; i < fills.size(); ++i) EXPECT_GT(fills[i], fills[i - 1]);
  EXPECT_LT(fills.back(), 1.0f + 1e-6f);
}

}  // namespace
}  // namespace bw::test
