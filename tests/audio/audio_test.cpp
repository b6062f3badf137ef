/*
 * Checks audio playback in two ways. The silent tests advance clips by game frames alone and
 * compare playing times with clip length over pitch; the last test plays through OpenAL's wave
 * writer and measures the loudness of the file it leaves. Each engine is booted headless on the
 * same fixture scene, and sources are taken by index from one object. Times are counted in 0.05 s
 * frames, so the tolerances allow an end to be noticed one frame off.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/field_codec.h"
#include "tests/support/engine_fixture.h"

namespace bw {
namespace {

// Data folders of every engine this program starts, removed at exit.
test::TempDirs& DataDirs() {
  // Created on first use and kept until the program exits, so the folders outlive the engines that
  // the tests boot into them.
  static test::TempDirs dirs;
  return dirs;
}

std::unique_ptr<Engine> Boot(const std::string& audio = "") {
  EngineOptions o = test::HeadlessOptions(BW_TEST_FIXTURES "/audio", DataDirs().Fresh());
  if (!audio.empty()) o.settings["audio"] = audio;
  auto engine = std::make_unique<Engine>(o);
  // The ASSERT forms cannot be used in a function that returns a value, so a failed load is
  // recorded and the engine is returned all the same.
  EXPECT_TRUE(engine->LoadProject());
  EXPECT_TRUE(engine->LoadSceneNow(0));
  return engine;
}

AudioSource* Source(int index) { return SceneObject::Find("Radio")->FindComponents<AudioSource>()[static_cast<size_t>(index)]; }

// Game seconds until the source stops playing (frames of 0.05 s), or -1.
double PlayedFor(Engine& engine, AudioSource* s, double limit = 5.0) {
  double t = 0.0;
  // Playing is checked before each frame, so a source that is already stopped gives 0. One still
  // playing after the loop has reached the limit.
  while (s->isPlaying() && t < limit) {
    engine.Frame(0.05);
    t += 0.05;
  }
  return s->isPlaying() ? -1.0 : t;
}

TEST(SilentAudio, PlaysForTheClipLengthOverThePitchInGameTime) {
  auto engine = Boot();
  AudioSource* tone = Source(0);  // played on create, 1 s
  EXPECT_TRUE(tone->isPlaying());
  engine->Frame(0.05);
  engine->Frame(0.05);
  EXPECT_NEAR(tone->time(), 0.1f, 1e-4f);
  // Two frames have used 0.1 s of the 1 s clip, which leaves 0.9; the tolerance is one frame plus
  // a little for rounding.
  EXPECT_NEAR(PlayedFor(*engine, tone), 0.9, 0.051);

  tone->pitch = 2.0f;
  tone->Play();
  EXPECT_NEAR(PlayedFor(*engine, tone), 0.5, 0.051);

  tone->pitch = 1.0f;
  tone->Play();
  engine->setTimeScale(0.0f);
  // Forty frames of 0.05 s make 2 s, twice the clip's length, so a clip that ran on would have
  // ended by now.
  for (int i = 0; i < 40; ++i) engine->Frame(0.05);
  EXPECT_TRUE(tone->isPlaying());  // game time stands still, and so does the clip
  EXPECT_FLOAT_EQ(tone->time(), 0.0f);
  engine->setTimeScale(1.0f);
  engine->SetPaused(true);  // the app in the background: sound waits too
  for (int i = 0; i < 40; ++i) engine->Frame(0.05);
  EXPECT_TRUE(tone->isPlaying());
  engine->SetPaused(false);
  EXPECT_NEAR(PlayedFor(*engine, tone), 1.0, 0.051);
}

TEST(SilentAudio, MuteAndVolumeChangeNothingButTheLevel) {
  struct Case {
    float volume;
    bool mute;
  } cases[] = {{1.0f, false}, {0.3f, false}, {0.0f, false}, {1.0f, true}};
  for (const Case& c : cases) {
    auto engine = Boot();
    AudioSource* tone = Source(0);
    tone->volume = c.volume;
    tone->mute = c.mute;
    tone->Play();
    engine->Frame(0.05);
    EXPECT_NEAR(tone->time(), 0.05f, 1e-4f) << c.volume << " " << c.mute;
    // The frame after Play used 0.05 s of the 1 s clip. Silence, whether by volume or by mute,
    // must not shorten the rest.
    EXPECT_NEAR(PlayedFor(*engine, tone), 0.95, 0.051) << c.volume << " " << c.mute;
  }
}

TEST(SilentAudio, LoopsOneShotsAndStop) {
  auto engine = Boot();
  AudioSource* hum = Source(1);  // looping, pitch 2, not played on create
  EXPECT_FALSE(hum->isPlaying());
  hum->Play();
  // The 0.5 s clip lasts 0.25 s at pitch 2, so the 3 s limit covers twelve passes.
  EXPECT_EQ(PlayedFor(*engine, hum, 3.0), -1.0);  // a loop never ends by itself
  hum->Stop();
  EXPECT_FALSE(hum->isPlaying());

  AudioSource* tone = Source(0);
  tone->Stop();
  AudioClip* tick = hum->clip;  // 0.5 s
  tone->PlayOnce(tick);
  tone->PlayOnce(tick, 0.5f);  // over the first one
  EXPECT_TRUE(tone->isPlaying());
  EXPECT_FLOAT_EQ(tone->time(), 0.0f);  // one-shots do not move the clip's time
  // The two one-shots overlap and do not queue, so together they last 0.5 s, not 1 s.
  EXPECT_NEAR(PlayedFor(*engine, tone), 0.5, 0.051);

  tone->Play();
  tone->PlayOnce(tick);
  // Stop must end the one-shot as well as the clip, or the source would still report playing.
  tone->Stop();
  EXPECT_FALSE(tone->isPlaying());
  tone->sceneObject()->SetActive(false);
  tone->Play();
  EXPECT_FALSE(tone->isPlaying());  // a disabled source plays nothing
}

TEST(SilentAudio, ClipsDecodeToTheirLength) {
  auto engine = Boot();
  EXPECT_NEAR(Source(0)->clip->length(), 1.0f, 1e-3f);
  EXPECT_EQ(Source(0)->clip->channels(), 1);
  AudioClip* hum = Source(1)->clip;  // 8-bit stereo at 11025 Hz
  EXPECT_EQ(hum->channels(), 2);
  EXPECT_NEAR(hum->length(), 0.5f, 1e-3f);
  EXPECT_EQ(hum->frequency(), 11025);
  LiveLoadContext ctx;
  AudioClip* none = nullptr;
  EXPECT_THROW(FieldCodec<AudioClip*>::Read(Json("no-such-sound"), none, ctx), FieldError);
}

// ---- OpenAL's wave writer ----

// Root mean square of the written mix, from OpenAL's wave file.
double WrittenLevel(const std::string& file) {
  SDL_AudioSpec spec;
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(file.c_str(), &spec, &data, &bytes)) {
    ADD_FAILURE() << file << ": " << SDL_GetError();
    return -1.0;
  }
  SDL_AudioCVT cvt;
  // The target is native float, mono, at the file's own rate, so the level comes from a single run
  // of samples whatever format was written.
  SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, spec.freq);
  // SDL converts in place and may need len_mult times the input size on the way; the maximum keeps
  // room for at least the input.
  std::vector<Uint8> work(static_cast<size_t>(bytes) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
  std::copy(data, data + bytes, work.begin());
  SDL_FreeWAV(data);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(bytes);
  size_t outBytes = bytes;
  // When no conversion is needed the bytes are already in the target format, and the input size
  // stands.
  if (cvt.needed) {
    SDL_ConvertAudio(&cvt);
    outBytes = static_cast<size_t>(cvt.len_cvt);
  }
  const float* f = reinterpret_cast<const float*>(work.data());
  const size_t n = outBytes / sizeof(float);
  double sum = 0.0;
  for (size_t i = 0; i < n; ++i) sum += static_cast<double>(f[i]) * f[i];
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

TEST(WaveWriterAudio, PlayedSoundReachesTheFileAtItsLevel) {
  const test::TempDir scratch;
  const std::string& dir = scratch.path();
  const std::string wav = dir + "/mix.wav";
  const std::string conf = dir + "/alsoft.conf";
  std::ofstream(conf) << "drivers = wave\n[wave]\nfile = " << wav << "\n";
  // Set before the first boot with OpenAL, because the library reads its configuration when it
  // starts up.
  setenv("ALSOFT_CONF", conf.c_str(), 1);

  struct Case {
    float volume;
    bool mute;
    double level = 0.0;
  } cases[] = {{1.0f, false}, {0.5f, false}, {1.0f, true}};
  for (Case& c : cases) {
    {
      auto engine = Boot("openal");
      ASSERT_TRUE(AudioSystem::Get()->usesDevice()) << "OpenAL's wave writer did not open";
      AudioSource* tone = Source(0);
      tone->volume = c.volume;
      tone->mute = c.mute;
      tone->Play();
      // The wave writer mixes in real time: let the whole clip pass.
      const auto start = std::chrono::steady_clock::now();
      bool stillPlaying = true;
      // The loop outlasts the 1 s clip by 0.3 s so that its end is seen. Playing is required only
      // for the first 700 ms, which leaves slack for uneven sleeps.
      while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1300)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        engine->Frame(0.02);
        if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(700))
          stillPlaying = stillPlaying && tone->isPlaying();
      }
      EXPECT_TRUE(stillPlaying) << "muted or quiet, it still plays";
      EXPECT_FALSE(tone->isPlaying());
    }  // closing the device finishes the file
    c.level = WrittenLevel(wav);
  }
  // The first check makes sure there is real sound to compare with. Half the volume should halve
  // the root mean square, with ratios from 0.38 to 0.62 accepted, and the muted run must stay
  // below one percent of the full level.
  EXPECT_GT(cases[0].level, 0.02);
  EXPECT_NEAR(cases[1].level / cases[0].level, 0.5, 0.12);
  EXPECT_LT(cases[2].level, cases[0].level * 0.01);
}

}  // namespace
}  // namespace bw
