// The screen manager: one screen at a time after a game-time delay, and the
// jingles and failure event of the end-of-level screens.
#include <gtest/gtest.h>

#include <map>

#include "flow/dialog_manager.h"
#include "flow/gameplay_panels.h"
#include "platform/audio/audio_source.h"
#include "platform/core/field_codec.h"
#include "platform/core/time.h"
#include "services/analytics_initialization.h"
#include "sound/game_play_sound_manager.h"
#include "sound/sound_manager.h"
#include "tests/flow/game_test.h"

namespace bw::test {

// Stands in for the gameplay screen's panel controller.
class StandInPanels : public GameplayPanels {
  BW_COMPONENT(StandInPanels)
 public:
  void LockControls(ControlName, bool) override {}
  void EnableBlinkPanel() override {}
  Animation* cutterButtonAnimation() const override { return nullptr; }
};
BW_REGISTER_COMPONENT(StandInPanels)
void StandInPanels::Describe(TypeBuilder<StandInPanels>& r) { r.base<GameplayPanels>(); }

namespace {

class DialogManagerTest : public GameTest {
 protected:
  // A manager with one screen object per name (and any extra entries).
  void MakeScreens(std::initializer_list<ScreenName> names) {
    dialogs_ = MakeWith<DialogManager>("Dialogs");
    for (ScreenName n : names) {
      SceneObject* o = SceneObject::Create(*EnumInfoOf<ScreenName>().NameOf(static_cast<int>(n)));
      screens_[n] = o;
      dialogs_->Screens.push_back({n, o});
    }
  }
  bool Shown(ScreenName n) { return screens_.at(n)->ownActive(); }

  DialogManager* dialogs_ = nullptr;
  std::map<ScreenName, SceneObject*> screens_;
};

// The panels under the manager, hidden or not, and none from elsewhere.
TEST_F(DialogManagerTest, HandsOutTheGameplayPanelsBelowItEvenWhileHidden) {
  Boot();
  MakeWith<StandInPanels>("Another canvas");
  SceneObject* canvas = SceneObject::Create("Canvas");
  SceneObject* gameplay = SceneObject::Create("Gameplay", canvas);
  auto* panels = gameplay->Attach<StandInPanels>();
  gameplay->SetActive(false);
  EXPECT_EQ(canvas->Attach<DialogManager>()->m_GamplayUIController, panels);
  EXPECT_EQ(MakeWith<DialogManager>("Menu canvas")->m_GamplayUIController, nullptr);
}

TEST_F(DialogManagerTest, PauseWithNoDelayShowsNextFrameWhilePaused) {
  Boot();
  MakeScreens({ScreenName::Gameplay, ScreenName::Pause});
  Clocks::setTimeScale(0.0f);
  dialogs_->ActivateScreen(ScreenName::Pause, 0.0f);
  EXPECT_TRUE(Shown(ScreenName::Gameplay));  // nothing changes within the frame of the request
  engine().Frame(kFrame);
  EXPECT_TRUE(Shown(ScreenName::Pause));
  EXPECT_FALSE(Shown(ScreenName::Gameplay));
}

TEST_F(DialogManagerTest, PausingBeforeLevelCompleteDelaysItByThePause) {
  Boot();
  MakeScreens({ScreenName::Gameplay, ScreenName::Pause, ScreenName::LevelComplete});
  dialogs_->ActivateScreen(ScreenName::LevelComplete, 2.5f);
  RunFor(1.0);
  Clocks::setTimeScale(0.0f);  // the pause button
  dialogs_->ActivateScreen(ScreenName::Pause, 0.0f);
  engine().Frame(kFrame);
  EXPECT_TRUE(Shown(ScreenName::Pause));
  RunFor(5.0);
  EXPECT_FALSE(Shown(ScreenName::LevelComplete));
  Clocks::setTimeScale(1.0f);  // the resume button
  dialogs_->ActivateScreen(ScreenName::Gameplay, 0.0f);
  engine().Frame(kFrame);
  EXPECT_TRUE(Shown(ScreenName::Gameplay));
  RunFor(1.4);
  EXPECT_TRUE(Shown(ScreenName::Gameplay));
  RunFor(0.15);
  EXPECT_TRUE(Shown(ScreenName::LevelComplete));
  EXPECT_FALSE(Shown(ScreenName::Gameplay));
  EXPECT_FALSE(Shown(ScreenName::Pause));
}

TEST_F(DialogManagerTest, OpeningAScreenShowsExactlyTheEntriesOfThatName) {
  Boot();
  MakeScreens({ScreenName::MainMenu, ScreenName::Settings});
  SceneObject* second = SceneObject::Create("SettingsToo");
  dialogs_->Screens.push_back({ScreenName::Settings, second});

  dialogs_->ActivateScreen(ScreenName::Settings, 0.0f);
  engine().Frame(kFrame);
  EXPECT_TRUE(Shown(ScreenName::Settings));
  EXPECT_TRUE(second->ownActive());
  EXPECT_FALSE(Shown(ScreenName::MainMenu));

  dialogs_->ActivateScreen(ScreenName::Exit, 0.0f);  // not in this scene
  engine().Frame(kFrame);
  EXPECT_FALSE(Shown(ScreenName::Settings));
  EXPECT_FALSE(second->ownActive());
  EXPECT_FALSE(Shown(ScreenName::MainMenu));
}

TEST_F(DialogManagerTest, ProgressScreenIsGameplayWithoutAnOutcome) {
  Boot();
  MakeScreens({});
  EXPECT_EQ(dialogs_->currentProgressScreenName(), ScreenName::Gameplay);
}

// End screens: which ones start a jingle (the music goes quiet) and which
// one sends the failure event.
TEST_F(DialogManagerTest, EndScreensPlayTheirJingleAndOnlyLevelFailLogsAnEvent) {
  const struct {
    ScreenName screen;
    bool jingle;
    bool failedEvent;
  } cases[] = {
      {ScreenName::TimesUpRewardedVideo, false, false}, {ScreenName::TimesUp, true, false},
      {ScreenName::LevelFail, true, true},               {ScreenName::LevelComplete, true, false},
      {ScreenName::GameComplete, true, false},           {ScreenName::Pause, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(*EnumInfoOf<ScreenName>().NameOf(static_cast<int>(c.screen)));
    Boot();
    MakeWith<AnalyticsInitialization>("Analytics");
    SceneObject* soundObject = SceneObject::Create("Sound");
    soundObject->SetActive(false);  // both components exist before either wakes, as in a scene file
    auto* effects = soundObject->Attach<GamePlaySoundManager>();
    auto* sound = soundObject->Attach<SoundManager>();
    soundObject->SetActive(true);
    ASSERT_EQ(sound->gamePlaySoundManager, effects);
    auto* progression = MakeWith<AudioSource>("Progression");
    effects->LevelProgressionAudioSource = progression;
    auto* music = MakeWith<AudioSource>("Music");
    sound->AddNewMusicAudioSource(music);
    MakeScreens({c.screen});
    engine().Frame(kFrame);
    ASSERT_TRUE(AnalyticsInitialization::analyticsInitialized);

    dialogs_->ActivateScreen(c.screen, 0.0f);
    engine().Frame(kFrame);
    EXPECT_TRUE(Shown(c.screen));
    EXPECT_FALSE(music->mute);  // sounds come one frame after the screen
    engine().Frame(kFrame);
    EXPECT_EQ(music->mute, c.jingle);
    EXPECT_EQ(CountLog("KelvarroLevel1Failed"), c.failedEvent ? 1 : 0);
  }
}

}  // namespace
}  // namespace bw::test
