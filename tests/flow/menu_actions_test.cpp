// The button actions of the menus and in-game screens.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "flow/dialog_manager.h"
#include "flow/exit_screen_controller.h"
#include "flow/generic_ui_functions.h"
#include "flow/in_game_back_key.h"
#include "flow/objective_manager.h"
#include "flow/rate_us_screen_controller.h"
#include "flow/scene_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/app.h"
#include "platform/core/field_codec.h"
#include "platform/core/prefs.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "services/analytics_initialization.h"
#include "sound/sound_manager.h"
#include "tests/flow/game_test.h"

namespace bw::test {
namespace {

// Calls the handlers behind the menu buttons, and presses a virtual Back key, on a headless
// engine, then checks the active scene, the screens switched on, the time scale, the muting and
// the analytics lines. BootWithScreens builds the stage: a dialog manager, one switched-off object
// per screen and a component holding the button actions. Clock and event changes are mostly
// checked straight after the call, while opened screens and loaded scenes are checked after a
// further frame. Level and mode live in the shared SceneController instance, so tests that use it
// boot scene 3, which provides one.
constexpr int kWithController = 3;

class MenuActionsTest : public GameTest {
 protected:
  // Replaces the engine through Boot, so pointers kept from an earlier call are stale afterwards.
  // Analytics is attached before the closing frame because events are counted from the first
  // button action on.
  void BootWithScreens(int scene, std::initializer_list<ScreenName> names) {
    std::remove((data_ / "analytics.jsonl").c_str());  // each case counts its own events
    Boot(scene);
    MakeWith<AnalyticsInitialization>("Analytics");
    dialogs_ = MakeWith<DialogManager>("Dialogs");
    for (ScreenName n : names) {
      // The object takes the enum name as its own, which is what Screen() searches for. NameOf is
      // dereferenced unchecked, so a screen passed in must have a name.
      SceneObject* o = SceneObject::Create(*EnumInfoOf<ScreenName>().NameOf(static_cast<int>(n)));
      // Starting switched off means that a screen found active later was opened by the code under
      // test, unless the test switched it on itself.
      o->SetActive(false);
      dialogs_->Screens.push_back({n, o});
    }
    ui_ = MakeWith<GenericUIFunctions>("Buttons");
    engine().Frame(kFrame);  // analytics becomes ready
  }
  // Must find switched-off objects too: tests read ownActive() on screens that have not opened
  // yet.
  SceneObject* Screen(const char* name) { return SceneObject::FindByName(name, true); }
  // Counts lines, not occurrences, that hold the name between double quotes, so a longer event
  // name that merely starts the same way does not match. A file that does not exist yet gives 0,
  // because the first getline fails.
  int EventLines(const std::string& name) {
    std::ifstream in(data_ / "analytics.jsonl");
    int n = 0;
    for (std::string line; std::getline(in, line);)
      if (line.find("\"" + name + "\"") != std::string::npos) ++n;
    return n;
  }

  // Both stay null until BootWithScreens has run; a test that calls plain Boot must not use them.
  DialogManager* dialogs_ = nullptr;
  GenericUIFunctions* ui_ = nullptr;
};

// At 60 frames a second the waits are 27 and then 6 frames, so LevelFail has to open after 0.45 s
// and by 0.55 s. The first failure event is written during the call itself; the second is looked
// for one frame after the screen is seen open.
TEST_F(MenuActionsTest, GivingUpAtTimeUpFailsTwiceAndShowsLevelFailHalfASecondLater) {
  BootWithScreens(kWithController, {ScreenName::TimesUpRewardedVideo, ScreenName::LevelFail});
  ui_->timeupclose();
  EXPECT_EQ(EventLines("KelvarroLevel1Failed"), 1);
  RunFor(0.45);
  EXPECT_FALSE(Screen("LevelFail")->ownActive());
  RunFor(0.1);
  EXPECT_TRUE(Screen("LevelFail")->ownActive());
  engine().Frame(kFrame);
  EXPECT_EQ(EventLines("KelvarroLevel1Failed"), 2);
}

TEST_F(MenuActionsTest, RestartKeepsTheLevelAndNextLevelRaisesIt) {
  BootWithScreens(kWithController, {});
  SceneController::instance->currentLevel = 4;
  // Time is stopped first so that the check below proves Restart sets it running again.
  Clocks::setTimeScale(0.0f);
  ui_->Restart();
  EXPECT_EQ(Clocks::timeScale(), 1.0f);
  EXPECT_EQ(EventLines("KelvarroLevel4Restarted"), 1);
  engine().Frame(kFrame);
  EXPECT_EQ(engine().activeScene(), kWithController);
  EXPECT_EQ(SceneController::instance->currentLevel, 4);

  // Restart has loaded the scene anew, so a fresh button object is made in it instead of going on
  // with ui_.
  auto* next = MakeWith<GenericUIFunctions>("NextButton");
  // A half is neither stopped nor normal speed, so a reset to 0 or to 1 would both show up.
  Clocks::setTimeScale(0.5f);
  next->GotoNextLevel();
  EXPECT_EQ(SceneController::instance->currentLevel, 5);
  EXPECT_EQ(EventLines("KelvarroLevel5Started"), 1);
  EXPECT_EQ(Clocks::timeScale(), 0.5f);  // left as it was
  engine().Frame(kFrame);
  EXPECT_EQ(engine().activeScene(), kWithController - 1);
}

// PauseButtonClick stops the clock at once, yet the Pause screen still has to open in the next
// frame: dialogs must work at time scale 0. Home restores the speed before the scene changes.
TEST_F(MenuActionsTest, HomeFromThePauseScreenRunsTheMenuAtNormalSpeed) {
  BootWithScreens(kWithController, {ScreenName::Gameplay, ScreenName::Pause});
  ui_->PauseButtonClick();
  EXPECT_EQ(Clocks::timeScale(), 0.0f);
  engine().Frame(kFrame);
  EXPECT_TRUE(Screen("Pause")->ownActive());
  ui_->Home();
  EXPECT_EQ(Clocks::timeScale(), 1.0f);
  engine().Frame(kFrame);
  EXPECT_EQ(engine().activeScene(), SceneController::instance->mainMenuSceneNumber());
}

TEST_F(MenuActionsTest, PauseAndResumeMuteEverythingWhenThereIsASoundManager) {
  // The round without a SoundManager shows that pausing and resuming still drive the clock when
  // there is nothing to mute.
  for (const bool withSound : {false, true}) {
    SCOPED_TRACE(withSound);
    BootWithScreens(0, {ScreenName::Gameplay, ScreenName::Pause});
    AudioSource* effect = nullptr;
    AudioSource* music = nullptr;
    if (withSound) {
      auto* sound = MakeWith<SoundManager>("Sound");
      effect = MakeWith<AudioSource>("Effect");
      music = MakeWith<AudioSource>("Music");
      // The manager mutes what has been registered with it, effects and music through separate
      // calls, so one source of each kind is checked.
      sound->AddNewAudioSource(effect);
      sound->AddNewMusicAudioSource(music);
    }
    ui_->Pause();
    EXPECT_EQ(Clocks::timeScale(), 0.0f);
    if (withSound) {
      EXPECT_TRUE(effect->mute && music->mute);
    }
    ui_->ResumeButtonClick();
    EXPECT_EQ(Clocks::timeScale(), 1.0f);
    if (withSound) {
      EXPECT_FALSE(effect->mute || music->mute);
    }
    engine().Frame(kFrame);
    EXPECT_TRUE(Screen("Gameplay")->ownActive());
  }
}

// The objective panel before loading and the in-game one, in mode 0 and in
// a mode that skips the objective.
TEST_F(MenuActionsTest, ObjectivePanelShowsTheLevelOrIsSkippedInOtherModes) {
  // With mode 0 the panel's texts are checked and the screens are not. With mode 2 it is the
  // reverse: before loading, Loading opens and the level counts as started; in game, Gameplay
  // opens and no start is logged.
  const struct {
    int mode;
    bool beforeLoading;
    const char* opens;  // screen shown one frame after the panel's first frame; null: none
    int startedEvents;
  } cases[] = {
      {0, true, nullptr, 0},
      {0, false, nullptr, 0},
      {2, true, "Loading", 1},
      {2, false, "Gameplay", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.beforeLoading ? " before loading" : " in game"));
    BootWithScreens(kWithController, {ScreenName::Objective, ScreenName::Loading, ScreenName::Gameplay});
    SceneController::instance->modeNumber = c.mode;
    SceneController::instance->currentLevel = 3;
    SceneObject* panel = Screen("Objective");
    panel->SetActive(true);
    SceneObject* texts = SceneObject::Create("Texts", panel);
    texts->SetActive(false);
    // Children are numbered from 0 and levels from 1, so level 3 must leave child 2, "Level3", as
    // the one switched on.
    for (int i = 0; i < 12; ++i) SceneObject::Create("Level" + std::to_string(i + 1), texts);
    panel->Attach<GenericUIFunctions>();
    auto* objective = panel->Attach<ObjectiveManager>();
    // These fields are filled in before the first frame, in which the panel acts on them.
    objective->ObjectivesParent = texts;
    objective->shouldActivateLoadingScreenOnOk = c.beforeLoading;
    engine().Frame(kFrame);  // its first frame
    engine().Frame(kFrame);
    if (c.mode == 0) {
      EXPECT_TRUE(texts->ownActive());
      for (int i = 0; i < 12; ++i) EXPECT_EQ(texts->child(i)->ownActive(), i == 2) << i;
    }
    if (c.opens) {
      // The panel was switched on by hand, so this also proves that it closes when another screen
      // takes over.
      for (const char* name : {"Objective", "Loading", "Gameplay"})
        EXPECT_EQ(Screen(name)->ownActive(), std::string(name) == c.opens) << name;
    }
    EXPECT_EQ(EventLines("KelvarroLevel3Started"), c.startedEvents);
  }
}

// Calls ok() without setting a level, so the event carries the default level 1.
TEST_F(MenuActionsTest, ObjectiveOkBeforeLoadingStartsTheLevel) {
  BootWithScreens(kWithController, {ScreenName::Objective, ScreenName::Loading});
  auto* objective = MakeWith<ObjectiveManager>("Panel");
  objective->shouldActivateLoadingScreenOnOk = true;
  objective->ok();
  engine().Frame(kFrame);
  EXPECT_TRUE(Screen("Loading")->ownActive());
  EXPECT_FALSE(Screen("Objective")->ownActive());
  EXPECT_EQ(EventLines("KelvarroLevel1Started"), 1);
}

TEST_F(MenuActionsTest, RateUsOpensTheStorePageAndRemembersIt) {
  BootWithScreens(0, {ScreenName::Gameplay, ScreenName::RateUs});
  // The prompt is opened by hand and carries both components on one object; LikeIt must store the
  // answer and log the link before any frame runs, then hand over to Gameplay.
  SceneObject* prompt = Screen("RateUs");
  prompt->SetActive(true);
  prompt->Attach<GenericUIFunctions>();
  auto* rate = prompt->Attach<RateUsScreenController>();
  EXPECT_FALSE(Prefs::HasKey("RateUs"));
  rate->LikeIt();
  EXPECT_EQ(Prefs::ReadInt("RateUs"), 1);
  EXPECT_TRUE(Log::Contains("OpenLink: https://fixture.example/rate"));
  engine().Frame(kFrame);
  EXPECT_TRUE(Screen("Gameplay")->ownActive());
  EXPECT_FALSE(prompt->ownActive());
}

TEST_F(MenuActionsTest, ExitButtonAndBackKeyQuit) {
  Boot();
  auto* exitDialog = MakeWith<ExitScreenController>("Exit");
  exitDialog->ExitGame();
  EXPECT_TRUE(App::quitRequested());

  // A second Boot gives a new engine, and the check after one idle frame shows that the earlier
  // quit request has not carried over.
  Boot();
  MakeWith<ExitScreenController>("Exit");
  engine().Frame(kFrame);
  EXPECT_FALSE(App::quitRequested());
  Input::SetVirtualKey(ExitScreenController::kBackKey, true);
  engine().Frame(kFrame);
  EXPECT_TRUE(App::quitRequested());
  Input::SetVirtualKey(ExitScreenController::kBackKey, false);
}

// Back on the main menu closes the open dialog; only the bare home screen quits.
TEST_F(MenuActionsTest, BackKeyClosesAnOpenDialogBeforeItQuits) {
  // An open Exit dialog counts as a dialog like Settings: Back closes it and does not confirm it.
  // MainMenu must be the screen left on in all three cases.
  const struct {
    ScreenName shown;
    bool quits;
  } cases[] = {{ScreenName::Settings, false}, {ScreenName::Exit, false}, {ScreenName::MainMenu, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(*EnumInfoOf<ScreenName>().NameOf(static_cast<int>(c.shown)));
    BootWithScreens(0, {ScreenName::MainMenu, ScreenName::Settings, ScreenName::Exit});
    MakeWith<ExitScreenController>("Menu");
    dialogs_->OpenScreen(c.shown);
    engine().Frame(kFrame);
    ASSERT_TRUE(Screen(EnumInfoOf<ScreenName>().NameOf(static_cast<int>(c.shown))->c_str())->ownActive());
    Input::SetVirtualKey(ExitScreenController::kBackKey, true);
    engine().Frame(kFrame);
    // One frame down and one frame up make a single press; the second frame also gives the
    // resulting screen time to appear.
    Input::SetVirtualKey(ExitScreenController::kBackKey, false);
    engine().Frame(kFrame);
    EXPECT_EQ(App::quitRequested(), c.quits);
    EXPECT_TRUE(Screen("MainMenu")->ownActive());
    EXPECT_FALSE(Screen("Settings")->ownActive());
    EXPECT_FALSE(Screen("Exit")->ownActive());
  }
}

// Back in the gameplay scene does what the shown screen's own button does.
TEST_F(MenuActionsTest, BackKeyInGameFollowsTheShownScreen) {
  // Groups the outcomes, so that the three end-of-level screens share one set of checks.
  enum class Then { Paused, Playing, Home, Declined, Stays };
  const struct {
    ScreenName shown;
    Then then;
  } cases[] = {
      {ScreenName::Gameplay, Then::Paused},
      {ScreenName::Pause, Then::Playing},
      {ScreenName::LevelComplete, Then::Home},
      {ScreenName::GameComplete, Then::Home},
      {ScreenName::LevelFail, Then::Home},
      {ScreenName::TimesUpRewardedVideo, Then::Declined},
      {ScreenName::Objective, Then::Stays},
  };
  for (const auto& c : cases) {
    const std::string shown = *EnumInfoOf<ScreenName>().NameOf(static_cast<int>(c.shown));
    SCOPED_TRACE(shown);
    BootWithScreens(kWithController, {ScreenName::Gameplay, ScreenName::Pause, ScreenName::Objective,
                                         ScreenName::LevelComplete, ScreenName::GameComplete, ScreenName::LevelFail,
                                         ScreenName::TimesUpRewardedVideo});
    MakeWith<InGameBackKey>("BackKey");
    dialogs_->OpenScreen(c.shown);
    engine().Frame(kFrame);
    // The screens that come with the game stopped.
    const bool stopped = c.shown != ScreenName::Gameplay;
    Clocks::setTimeScale(stopped ? 0.0f : 1.0f);
    // Remembered so that the Stays case can prove that no scene was loaded.
    const int scene = engine().activeScene();
    Input::SetVirtualKey(InGameBackKey::kBackKey, true);
    engine().Frame(kFrame);
    Input::SetVirtualKey(InGameBackKey::kBackKey, false);
    engine().Frame(kFrame);
    switch (c.then) {
      case Then::Paused:
        EXPECT_TRUE(Screen("Pause")->ownActive());
        EXPECT_EQ(Clocks::timeScale(), 0.0f);
        break;
      case Then::Playing:
        EXPECT_TRUE(Screen("Gameplay")->ownActive());
        EXPECT_EQ(Clocks::timeScale(), 1.0f);
        break;
      case Then::Home:
        EXPECT_EQ(engine().activeScene(), SceneController::instance->mainMenuSceneNumber());
        EXPECT_EQ(Clocks::timeScale(), 1.0f);
        break;
      case Then::Declined:
        EXPECT_EQ(EventLines("KelvarroLevel1Failed"), 1);
        // The clock was stopped above for this screen. It is started by hand before the wait, and
        // 0.6 s covers the half second that LevelFail takes to open.
        Clocks::setTimeScale(1.0f);
        RunFor(0.6);
        EXPECT_TRUE(Screen("LevelFail")->ownActive());
        break;
      case Then::Stays:
        EXPECT_EQ(engine().activeScene(), scene);
        EXPECT_TRUE(Screen(shown.c_str())->ownActive());
        EXPECT_EQ(Clocks::timeScale(), 0.0f);
        break;
    }
  }
}

}  // namespace
}  // namespace bw::test
