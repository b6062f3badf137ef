// The sound manager: stored volumes, registered maxima, muting, playing,
// fades and the once-a-second repeat.
#include <gtest/gtest.h>

#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/prefs.h"
#include "platform/core/time.h"
#include "platform/ui/slider.h"
#include "sound/sound_manager.h"
#include "tests/flow/game_test.h"

namespace bw::test {
namespace {

// Loads a shipped sound from the default content folder. This returns a value, so it can only use
// EXPECT: after a failed load the test goes on with a null clip, and the loader's error text is in
// the failure message.
AudioClip* Clip(const std::string& name) {
  std::string error;
  AudioClip* clip = AudioClip::Load(std::string(BW_DEFAULT_CONTENT_DIR) + "/sounds/" + name + ".wav", error);
  EXPECT_NE(clip, nullptr) << error;
  return clip;
}

class SoundManagerTest : public GameTest {
 protected:
  // The base set-up and Boot() must come first, since the manager is made inside the running
  // engine. Its first-frame work has not happened when a test body starts, so a test can still
  // write stored volumes and register sources before calling Frame().
  void SetUp() override {
    GameTest::SetUp();
    Boot();
    manager_ = MakeWith<SoundManager>("Sound");
  }
  AudioSource* Source(const char* name, float volume) {
    auto* s = MakeWith<AudioSource>(name);
    // Keeps the source from starting by itself, so isPlaying() shows only what the manager or the
    // test did.
    s->playOnCreate = false;
    s->volume = volume;
    return s;
  }
  Slider* SoundSlider() {
    auto* slider = MakeWith<Slider>("SoundSlider");
    // The manager holds the slider's scene object, while the test gets the component back so that
    // it can read value.
    manager_->SoundsSlider = slider->sceneObject();
    return slider;
  }
  SoundManager* manager_ = nullptr;
};

TEST_F(SoundManagerTest, FirstStartStoresFullVolumesAndMovesTheSliders) {
  auto* slider = SoundSlider();
  auto* music = MakeWith<Slider>("MusicSlider");
  manager_->MusicSlider = music->sceneObject();
  // Nothing is stored before the first frame and both getters answer 0, so the 1.0 values below
  // can only come from that frame.
  EXPECT_FALSE(Prefs::HasKey("SoundVolume"));
  EXPECT_EQ(SoundManager::SoundVolume(), 0.0f);
  EXPECT_EQ(SoundManager::MusicVolume(), 0.0f);
  engine().Frame(kFrame);
  EXPECT_EQ(Prefs::ReadFloat("SoundVolume"), 1.0f);
  EXPECT_EQ(Prefs::ReadFloat("MusicVolume"), 1.0f);
  EXPECT_EQ(slider->value, 1.0f);
  EXPECT_EQ(music->value, 1.0f);
}

TEST_F(SoundManagerTest, SourcesPlayAtTheStoredVolumeTimesTheirOwn) {
  Prefs::WriteFloat("SoundVolume", 0.5f);
  SoundSlider();
  engine().Frame(kFrame);
  AudioSource* s = Source("Engine", 0.6f);
  manager_->AddNewAudioSource(s);
  // The source's own 0.6 times the stored 0.5 gives 0.3. TurnOffSounds stores 0, and TurnOnSounds
  // goes to full volume, 0.6 * 1 = 0.6, not back to the earlier 0.5.
  EXPECT_FLOAT_EQ(s->volume, 0.3f);
  manager_->TurnOffSounds();
  EXPECT_FLOAT_EQ(s->volume, 0.0f);
  EXPECT_EQ(Prefs::ReadFloat("SoundVolume"), 0.0f);
  manager_->TurnOnSounds();
  EXPECT_FLOAT_EQ(s->volume, 0.6f);
  EXPECT_FALSE(s->mute);  // volumes never touch mute flags
}

TEST_F(SoundManagerTest, RegisteringTwiceKeepsTheFirstMaximum) {
  Prefs::WriteFloat("SoundVolume", 1.0f);
  AudioSource* s = Source("Horn", 0.8f);
  manager_->AddNewAudioSource(s);
  s->volume = 0.2f;  // as if something else turned it down
  // Taking the current 0.2 as a new maximum would make the source quieter with each registration.
  // The second call must add no entry, keep 0.8 and set the volume again to 0.8 * 1.0.
  manager_->AddNewAudioSource(s);
  ASSERT_EQ(manager_->_AudioSources.size(), 1u);
  EXPECT_FLOAT_EQ(manager_->_AudioSources[0].maxVolume, 0.8f);
  EXPECT_FLOAT_EQ(s->volume, 0.8f);  // re-applied
}

// MuteSound is solo (false) or silence-one (true) over the sound list.
TEST_F(SoundManagerTest, MuteSoundMakesOneSourceTheExceptionOfTheList) {
  AudioSource* a = Source("A", 1.0f);
  AudioSource* b = Source("B", 1.0f);
  AudioSource* stranger = Source("Stranger", 1.0f);
  manager_->AddNewAudioSource(a);
  manager_->AddNewAudioSource(b);
  const struct {
    AudioSource* source;
    bool mute;
    bool aMuted, bMuted;
  } cases[] = {
      {a, false, false, true},         // solo a
      {a, true, true, false},          // silence a only
      {stranger, false, true, true},   // not registered: everyone else is muted
  };
  // The cases run one after another on the same sources with no reset, so each call has to set
  // both flags: the second one must also clear the mute that the first left on b.
  for (const auto& c : cases) {
    manager_->MuteSound(c.source, c.mute);
    EXPECT_EQ(a->mute, c.aMuted);
    EXPECT_EQ(b->mute, c.bMuted);
  }
  EXPECT_FALSE(stranger->mute);
  // Leaves b muted, so the next call has a flag to clear.
  manager_->MuteSound(a, false);
  manager_->MuteSounds(false);
  EXPECT_FALSE(a->mute || b->mute);
}

TEST_F(SoundManagerTest, MaxMusicVolumeOfAnUnknownSourceIsTheStoredVolume) {
  Prefs::WriteFloat("MusicVolume", 0.4f);
  AudioSource* music = Source("Music", 0.5f);
  manager_->AddNewMusicAudioSource(music);
  // A registered source answers with its own maximum times the stored volume, 0.5 * 0.4 = 0.2. One
  // that was never registered has no maximum to scale by and gets 0.4.
  EXPECT_FLOAT_EQ(manager_->GetMaxMusicVolume(music), 0.2f);
  EXPECT_FLOAT_EQ(manager_->GetMaxMusicVolume(Source("Other", 1.0f)), 0.4f);
}

TEST_F(SoundManagerTest, FadeOutOfASilentSourceStopsItAndPutsItsVolumeBack) {
  Prefs::WriteFloat("MusicVolume", 0.5f);
  AudioSource* music = Source("Music", 1.0f);
  music->clip = Clip("menu_music");
  music->loop = true;
  manager_->AddNewMusicAudioSource(music);
  music->Play();
  // With the volume already at 0 the fade has nothing to lower, so it ends inside the FadeOutMusic
  // call and no frame is needed. The volume goes back to 1.0 * 0.5, ready for the next Play().
  music->volume = 0.0f;
  manager_->FadeOutMusic();
  EXPECT_FALSE(music->isPlaying());
  EXPECT_FLOAT_EQ(music->volume, 0.5f);
}

TEST_F(SoundManagerTest, FadeOutLowersByRateTimesFrameTime) {
  Prefs::WriteFloat("MusicVolume", 1.0f);
  AudioSource* music = Source("Music", 1.0f);
  music->clip = Clip("menu_music");
  manager_->AddNewMusicAudioSource(music);
  music->Play();
  manager_->FadeOutMusic();  // the first step already ran (frame time 0)
  engine().Frame(0.1);       // 5 per second: half the range in 0.1 s
  EXPECT_NEAR(music->volume, 0.5f, 1e-4f);
  // The second frame brings the volume to about 0. The third leaves room for a rounding remainder
  // before the stop and the restored volume are checked.
  engine().Frame(0.1);
  engine().Frame(0.1);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_FLOAT_EQ(music->volume, 1.0f);
}

TEST_F(SoundManagerTest, FadeInWithMusicVolumeZeroStartsPlayingSilently) {
  // Both volumes are stored beforehand because a first frame that finds neither writes 1.0 for
  // both. The fade-in then aims at 0.8 * 0 = 0 and must still start playback.
  Prefs::WriteFloat("MusicVolume", 0.0f);
  Prefs::WriteFloat("SoundVolume", 1.0f);
  AudioSource* music = Source("Music", 0.8f);
  music->clip = Clip("menu_music");
  music->loop = true;
  manager_->AddNewMusicAudioSource(music);
  engine().Frame(kFrame);  // OnFirstFrame: volumes applied, then the fade-in
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FLOAT_EQ(music->volume, 0.0f);
}

TEST_F(SoundManagerTest, PlaySoundNeverRestartsAPlayingLoop) {
  AudioSource* loop = Source("Crane", 1.0f);
  loop->clip = Clip("crane_motor");
  loop->loop = true;
  manager_->PlaySound(loop, false);  // stopped stays stopped
  EXPECT_FALSE(loop->isPlaying());
  manager_->PlaySound(loop, true);
  RunFor(0.5);
  manager_->PlaySound(loop, true);
  // A restart by the second call would put the position back near 0; after half a second of
  // playing it must be beyond 0.4.
  EXPECT_GT(loop->time(), 0.4f);
  manager_->PlaySound(loop, false);
  EXPECT_FALSE(loop->isPlaying());
  // A null source must be accepted; the test passes here by not crashing.
  manager_->PlaySound(nullptr, true);
}

// Counts the hammer blows that start while `seconds` pass.
int CountBlows(GameTest& t, Engine& engine, AudioSource* s, double seconds, bool wasPlaying) {
  int blows = 0;
  bool playing = wasPlaying;
  // The small margin keeps rounding in the summed frame times from adding one more frame at the
  // end.
  const double end = engine.realTime() + seconds - 1e-9;
  while (engine.realTime() < end) {
    engine.Frame(1.0 / 60.0);
    // Counts only changes from stopped to playing, looked at once a frame. A blow restarted while
    // the last one still sounds would be missed, so the clip has to be shorter than the repeat
    // interval.
    if (s->isPlaying() && !playing) ++blows;
    playing = s->isPlaying();
  }
  (void)t;
  return blows;
}

TEST_F(SoundManagerTest, RepeatPlaysAtOnceThenEverySecondUntilStopped) {
  AudioSource* tools = Source("Tools", 1.0f);
  AudioClip* hammer = Clip("hammer_blow");
  const RoutineHandle repeat = manager_->StartRoutine(manager_->AddDelayToSound(tools, true, hammer));
  EXPECT_TRUE(tools->isPlaying());
  // The blow already sounding is passed as wasPlaying and not counted, which leaves those at 1, 2
  // and 3 s. The extra 0.05 s lets the third one show up.
  EXPECT_EQ(CountBlows(*this, engine(), tools, 3.05, true), 3);
  manager_->StopRoutine(repeat);
  // The last blow may still be ringing when the routine stops, so its state is passed on to keep
  // it from counting as new.
  EXPECT_EQ(CountBlows(*this, engine(), tools, 3.0, tools->isPlaying()), 0);

  manager_->StartRoutine(manager_->AddDelayToSound(tools, false, hammer));
  EXPECT_EQ(CountBlows(*this, engine(), tools, 2.0, false), 0);
}

}  // namespace
}  // namespace bw::test
