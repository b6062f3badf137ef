// The hook-ups between scene content and the sound manager, and the game's
// own sound effects.
#include <gtest/gtest.h>

#include <string>

#include "flow/generic_ui_functions.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/field_codec.h"
#include "platform/core/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "sound/add_slider_to_sound_manager.h"
#include "sound/add_source_to_sound_manager.h"
#include "sound/button_click_sound_controller.h"
#include "sound/game_play_sound_manager.h"
#include "sound/sound_manager.h"
#include "tests/flow/game_test.h"

namespace bw::test {
namespace {

// Exercises the components that connect sliders, sources and buttons to the sound manager, and the
// methods that play the game's own effects. SetUp puts SoundManager and GamePlaySoundManager on
// one object, Clip loads a wave file from the default content, and Source wraps one in an audio
// source. Tests register sources or assign them to effect fields, call the play methods and read
// back playing state, mute, volume and pitch. A clip that fails to load is reported as a test
// failure, but Clip still returns null and the test carries on.
AudioClip* Clip(const std::string& name) {
  std::string error;
  AudioClip* clip = AudioClip::Load(std::string(BW_DEFAULT_CONTENT_DIR) + "/sounds/" + name + ".wav", error);
  EXPECT_NE(clip, nullptr) << error;
  return clip;
}

class SoundHookupsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Boot();
    SceneObject* o = SceneObject::Create("Sound");
    o->SetActive(false);  // both components exist before either wakes, as in a scene file
    manager_ = o->Attach<SoundManager>();
    effects_ = o->Attach<GamePlaySoundManager>();
    o->SetActive(true);
    engine().Frame(kFrame);  // the manager's start stores both volumes as 1
  }
  AudioSource* Source(const char* name, const char* clip = nullptr, bool loop = false) {
    auto* s = MakeWith<AudioSource>(name);
    // The source should stay silent until something plays it, so that a later isPlaying is the
    // work of the code under test.
    s->playOnCreate = false;
    s->loop = loop;
    // Sources made without a clip are for the effects that assign their own, such as the tools and
    // the level jingles.
    if (clip) s->clip = Clip(clip);
    return s;
  }
  SoundManager* manager_ = nullptr;
  GamePlaySoundManager* effects_ = nullptr;
};

// Any audible volume shows "on"; only silence shows "off".
TEST_F(SoundHookupsTest, StateButtonsShowMutedOnlyAtZeroVolume) {
  SceneObject* row = SceneObject::Create("Row");
  row->SetActive(false);
  row->Attach<Slider>();
  auto* hook = row->Attach<AddSliderToSoundManager>();
  // The order is fixed: slot 0 is active at silence and slot 1 at any sound, so 0.01 must show
  // slot 1 and 0.0 slot 0.
  hook->Buttons = {SceneObject::Create("Off"), SceneObject::Create("On")};
  row->SetActive(true);  // registers as the sound slider
  ASSERT_EQ(manager_->SoundsSlider, row);
  const struct {
    float volume;
    bool off, on;
  } cases[] = {{0.43f, false, true}, {0.01f, false, true}, {1.0f, false, true}, {0.0f, true, false}};
  for (const auto& c : cases) {
    hook->SetValue(c.volume);
    EXPECT_FLOAT_EQ(Prefs::ReadFloat("SoundVolume"), c.volume);
    EXPECT_EQ(hook->Buttons[0]->ownActive(), c.off) << c.volume;
    EXPECT_EQ(hook->Buttons[1]->ownActive(), c.on) << c.volume;
  }
}

TEST_F(SoundHookupsTest, ActivatingASliderHookStoresTheVolumeAgainAndAppliesIt) {
  // Written after SetUp has run the manager's first frame, which stores 1 and would otherwise
  // overwrite this value.
  Prefs::WriteFloat("MusicVolume", 0.25f);
  AudioSource* music = Source("Music");
  manager_->AddNewMusicAudioSource(music);
  music->volume = 0.9f;  // drifted
  SceneObject* row = SceneObject::Create("MusicRow");
  row->SetActive(false);
  auto* slider = row->Attach<Slider>();
  // The flag is set while the row is inactive, because waking registers the row as either the
  // music or the sound slider.
  row->Attach<AddSliderToSoundManager>()->isMusic = true;
  row->SetActive(true);
  EXPECT_EQ(manager_->MusicSlider, row);
  EXPECT_FLOAT_EQ(slider->value, 0.25f);
  EXPECT_FLOAT_EQ(Prefs::ReadFloat("MusicVolume"), 0.25f);
  // The source had moved to 0.9, so 0.25 here shows that activation pushes the stored volume to
  // the sources as well as to the slider.
  EXPECT_FLOAT_EQ(music->volume, 0.25f);
}

TEST_F(SoundHookupsTest, SourcesOfAnObjectRegisterAsMusicOrEffects) {
  for (const bool isMusic : {false, true}) {
    SceneObject* o = SceneObject::Create(isMusic ? "Music" : "Effects");
    // Inactive until both sources are attached and the flag is set, so the hook finds them all and
    // picks the right list when it wakes.
    o->SetActive(false);
    o->Attach<AudioSource>()->volume = 0.5f;
    o->Attach<AudioSource>()->volume = 0.7f;
    o->Attach<AddSourceToSoundManager>()->isMusic = isMusic;
    o->SetActive(true);
  }
  engine().Frame(kFrame);
  ASSERT_EQ(manager_->_AudioSources.size(), 2u);
  ASSERT_EQ(manager_->_MusicAudioSources.size(), 2u);
  // Both sources of the object are registered in the order they were attached, and the volume each
  // one had is kept as its maximum: 0.7 for the second.
  EXPECT_FLOAT_EQ(manager_->_AudioSources[1].maxVolume, 0.7f);
  EXPECT_EQ(manager_->_MusicAudioSources[0].m_AudioSource->sceneObject()->name(), "Music");
}

TEST_F(SoundHookupsTest, ClickSoundListensOnlyWhileItsButtonIsActive) {
  manager_->ButtonClickAudioSource = Source("Click", "click");
  SceneObject* o = SceneObject::Create("Button");
  auto* button = o->Attach<Button>();
  o->Attach<ButtonClickSoundController>();
  ASSERT_EQ(button->onClick.size(), 1u);
  InvokeAll(button->onClick);
  EXPECT_TRUE(manager_->ButtonClickAudioSource->isPlaying());
  o->SetActive(false);
  // The listener goes when the button is deactivated and comes back once below. Were it left in
  // place, reactivating would make two and each click would sound twice.
  EXPECT_TRUE(button->onClick.empty());
  o->SetActive(true);
  EXPECT_EQ(button->onClick.size(), 1u);
}

TEST_F(SoundHookupsTest, CraneCalledEveryFrameKeepsOneLoop) {
  effects_->CraneOperatingAudioSource = Source("Crane", "crane_motor", true);
  for (int i = 0; i < 60; ++i) {
    effects_->PlayCraneOperateSound(true);
    engine().Frame(kFrame);
  }
  // Sixty frames add up to about one second of playback. Had each call restarted the loop, the
  // position would still be close to zero.
  EXPECT_NEAR(effects_->CraneOperatingAudioSource->time(), 1.0f, 0.05f);
  effects_->PlayCraneOperateSound(false);
  EXPECT_FALSE(effects_->CraneOperatingAudioSource->isPlaying());
}

TEST_F(SoundHookupsTest, ASecondHammerRequestRestartsTheOneRepetition) {
  effects_->ToolsAudioSource = Source("Tools");
  effects_->HammerClip = Clip("hammer_blow");
  effects_->SprayClip = Clip("spray");
  int blows = 0;
  bool playing = false;
  // Counts changes from silent to playing, so one blow that lasts several frames counts once. It
  // works only because the clip ends before the next blow is due.
  auto watch = [&](double seconds) {
    const double end = engine().realTime() + seconds - 1e-9;
    while (engine().realTime() < end) {
      engine().Frame(kFrame);
      const bool now = effects_->ToolsAudioSource->isPlaying();
      if (now && !playing) ++blows;
      playing = now;
    }
  };
  effects_->PlayHammerSound(true);  // blow at 0
  EXPECT_EQ(effects_->ToolsAudioSource->clip, effects_->HammerClip);
  // Stops short of 1.0, when the first chain would strike again, so the second request arrives
  // with a repetition pending.
  watch(0.75);
  EXPECT_EQ(blows, 1);
  effects_->PlayHammerSound(true);  // blow at 0.75, then 1.75, 2.75
  EXPECT_TRUE(effects_->ToolsAudioSource->isPlaying());
  // The blow from the second request is already sounding, so it is marked as heard to keep it out
  // of the new count.
  playing = true;
  blows = 0;
  // Covers 0.75 to 3.05, which takes in the blows at 1.75 and 2.75 but not the one at 3.75.
  watch(2.3);
  EXPECT_EQ(blows, 2);  // one chain: 1.75 and 2.75; a second chain would add 1.0 and 2.0
  effects_->PlayHammerSound(false);
  const int before = blows;
  // The next blow would fall at 3.75 and this runs to about 5.05, so a chain that was not stopped
  // would be counted.
  watch(2.0);
  EXPECT_EQ(blows, before);
  effects_->PlaySpraySound(true);
  EXPECT_EQ(effects_->ToolsAudioSource->clip, effects_->SprayClip);
}

TEST_F(SoundHookupsTest, AfterTheFailJinglePauseAndResumeMakeEverythingAudible) {
  AudioSource* progression = Source("Progression");
  AudioSource* engineSound = Source("Engine", "truck_engine", true);
  AudioSource* music = Source("Music", "gameplay_music", true);
  effects_->LevelProgressionAudioSource = progression;
  effects_->LevelFailClip = Clip("level_fail");
  // The jingle's own source is registered as well, so muting every registered source would silence
  // it too. The checks below need it left audible while the other two are muted.
  manager_->AddNewAudioSource(progression);
  manager_->AddNewAudioSource(engineSound);
  manager_->AddNewMusicAudioSource(music);
  effects_->SetLevelFailSound();
  EXPECT_TRUE(progression->isPlaying());
  EXPECT_FALSE(progression->mute);
  EXPECT_TRUE(engineSound->mute);
  EXPECT_TRUE(music->mute);
  EXPECT_TRUE(Log::Contains("More no: level_fail"));
  GenericUIFunctions::PauseGame();
  GenericUIFunctions::ResumeGame();
  // The mutes set by the fail jingle must not outlast a pause and resume, so none of the three
  // sources may still be muted.
  EXPECT_FALSE(progression->mute || engineSound->mute || music->mute);
}

TEST_F(SoundHookupsTest, LevelCompletePlaysItsOnlyClipOrJustQuietsTheRest) {
  AudioSource* progression = Source("Progression");
  AudioSource* music = Source("Music");
  effects_->LevelProgressionAudioSource = progression;
  manager_->AddNewMusicAudioSource(music);
  effects_->LevelCompleteClips = {Clip("level_complete_2")};
  // With one clip there is a single valid index. Repeating the call gives a choice that varies
  // between calls several chances to go wrong.
  for (int i = 0; i < 5; ++i) {
    // Stopped first, so that each pass proves its own call started the clip.
    progression->Stop();
    effects_->SetLevelCompleteSound();
    EXPECT_TRUE(progression->isPlaying());
  }
  progression->Stop();
  // Cleared by hand, so that the mute checked at the end comes from the call with the empty list
  // and not from the earlier passes.
  music->mute = false;
  effects_->LevelCompleteClips.clear();
  // With no clips there is nothing to choose from: the call must start nothing and still mute the
  // music.
  effects_->SetLevelCompleteSound();
  EXPECT_FALSE(progression->isPlaying());
  EXPECT_TRUE(music->mute);
}

TEST_F(SoundHookupsTest, TankEngineTakesThePitchWithoutRestarting) {
  effects_->TankEngineAudioSource = Source("Tank", "tank_engine", true);
  effects_->PlayTankEngineSound(true, 1.2f);
  RunFor(0.5);
  effects_->PlayTankEngineSound(true, 1.5f);
  EXPECT_FLOAT_EQ(effects_->TankEngineAudioSource->pitch, 1.5f);
  // Half a second has played, so a position above 0.4 shows that the second call changed the pitch
  // in place. A restart would have put it back near zero.
  EXPECT_GT(effects_->TankEngineAudioSource->time(), 0.4f);
  effects_->PlayTankEngineSound(false, 0.1f);
  EXPECT_FALSE(effects_->TankEngineAudioSource->isPlaying());
  // The pitch passed along with a stop is ignored: it stays at 1.5 and does not drop to 0.1.
  EXPECT_FLOAT_EQ(effects_->TankEngineAudioSource->pitch, 1.5f);
}

// A content binding (one argument, as a button or toggle sends it) starts
// and stops the tank engine at the pitch the machine last set.
TEST_F(SoundHookupsTest, TankEngineCanBeBoundFromContent) {
  effects_->TankEngineAudioSource = Source("Tank", "tank_engine", true);
  // Set before the call to a value that is not the usual 1, so a binding that filled in a default
  // pitch would be noticed.
  effects_->TankEngineAudioSource->pitch = 1.3f;
  const OpInfo* op = Registry::Find("GamePlaySoundManager")->FindOp("PlayTankEngineSound");
  ASSERT_NE(op, nullptr);
  // Goes through the registered operation by name, with a single argument, so the pitch is left
  // out just as it is when content makes the call.
  op->call(effects_, OpArg(true));
  EXPECT_TRUE(effects_->TankEngineAudioSource->isPlaying());
  EXPECT_FLOAT_EQ(effects_->TankEngineAudioSource->pitch, 1.3f);
  op->call(effects_, OpArg(false));
  EXPECT_FALSE(effects_->TankEngineAudioSource->isPlaying());
}

}  // namespace
}  // namespace bw::test
