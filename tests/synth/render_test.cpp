// Rendering from recipes: scheduling, loops that join, normalising, recipe
// errors, and the WAV encoding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "platform/core/field_codec.h"
#include "tools/synth/recipe.h"
#include "tools/synth/render.h"
#include "tools/synth/wav.h"

namespace bw::synth {
namespace {

using nlohmann::json;

// Instruments shared by the tests: a tone for checking schedules, a ring that dies away by itself,
// and an engine with modulation rates such as 7.3 and 4.1 that do not come out whole in a
// one-second loop.
const json kInstruments = json::parse(R"({
  "tone": {"sources": [{"wave": "sine"}], "env": {"a": 0.002, "s": 1, "r": 0.02}},
  "ring": {"sources": [{"wave": "sine"}], "env": {"a": 0.001, "d": 0.8, "s": 0}},
  "engine": {"sources": [
      {"wave": "saw", "wander": {"rate": 3, "cents": 30}, "am": {"rate": 7.3, "depth": 0.4}},
      {"wave": "noise", "gain": 0.5, "filter": {"type": "bandpass", "cutoff": 900, "q": 3, "wander_rate": 2, "wander_oct": 0.5}}],
    "filter": {"type": "lowpass", "cutoff": 1200, "lfo_rate": 1.3, "lfo_oct": 0.3},
    "vibrato": {"rate": 4.1, "cents": 20}}
})");

// Wraps one clip in a complete recipe and sends it through the real parser, so parse errors come
// out of this call. The name "test" is what the error test looks for in the messages.
ClipSpec Clip(const json& clip) {
  json root = {{"instruments", kInstruments}, {"clips", {{"test", clip}}}};
  return ParseRecipes(root).at(0);
}

double Peak(const std::vector<int16_t>& s) {
  int peak = 0;
  // Widened to int first, so that the size of -32768 can be held.
  for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return peak;
}

// The largest step between neighbours inside the clip, and the step from
// its last sample back to the first.
double LargestStep(const std::vector<int16_t>& s) {
  double largest = 0;
  for (size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::abs(double(s[i]) - s[i - 1]));
  return largest;
}
double SeamStep(const std::vector<int16_t>& s) { return std::abs(double(s.front()) - s.back()); }

TEST(SynthRender, NotesFollowTempoSwingAndTranspose) {
  ClipSpec clip = Clip({{"tempo", 120}, {"swing", 0.5},
                        {"tracks", {{{"instrument", "tone"}, {"transpose", 12}, {"notes", "A4 A4:2 A4"}}}}});
  std::vector<ScheduledNote> notes = ScheduleTrack(clip.tracks[0], clip);
  ASSERT_EQ(notes.size(), 3u);
  // A sixteenth at 120 BPM is 0.125 s; the off-beat one lags half of that.
  EXPECT_DOUBLE_EQ(notes[0].time, 0);
  // The notes sit on steps 0, 1 and 3. Steps 1 and 3 are odd and lag by 0.0625 s, giving 0.1875
  // and 0.4375 s.
  EXPECT_DOUBLE_EQ(notes[1].time, 0.125 * 1.5);
  EXPECT_DOUBLE_EQ(notes[2].time, 0.375 * 1 + 0.125 * 0.5);
  EXPECT_NEAR(notes[0].frequency, 880, 1e-9);
  // The gate is 90% of the time to the next note's swung start, 0.1875 * 0.9 = 0.16875 s, not 90%
  // of a plain step.
  EXPECT_NEAR(notes[0].gate, 0.125 * 1.5 * 0.9, 1e-12);
}

TEST(SynthRender, ChordRhythmsPlayChordsBassTonesAndArpeggios) {
  auto schedule = [](const json& track) {
    ClipSpec clip = Clip({{"tempo", 120}, {"tracks", {track}}});
    return ScheduleTrack(clip.tracks[0], clip);
  };
  // Turns a frequency back into a note number; rounding absorbs the floating-point error so that
  // pitches compare as integers.
  auto midi = [](double hz) { return static_cast<int>(std::lround(69 + 12 * std::log2(hz / 440))); };

  std::vector<ScheduledNote> bass =
      schedule({{"instrument", "tone"}, {"mode", "bass"}, {"octave", 2}, {"rhythm", "1-58"}, {"chords", "C:4 G:4"}});
  std::vector<int> pitches;
  for (const ScheduledNote& n : bass) pitches.push_back(midi(n.frequency));
  // Digits pick chord tones above the root: 1, 5 and 8 over C2 are 36, 43 and 48. The four-step
  // rhythm starts again with the G chord, a fifth higher.
  EXPECT_EQ(pitches, (std::vector<int>{36, 43, 48, 43, 50, 55}));
  EXPECT_NEAR(bass[0].gate, 0.25 * 0.9, 1e-12);  // '1-' holds two steps

  std::vector<ScheduledNote> chords =
      schedule({{"instrument", "tone"}, {"center", "E4"}, {"rhythm", "x."}, {"chords", "C:4"}});
  // The two-step rhythm repeats to fill the four-step chord, striking at steps 0 and 2. Index 3 is
  // thus the first note of the second hit, at 2 * 0.125 s.
  ASSERT_EQ(chords.size(), 6u);  // two hits of three notes
  EXPECT_DOUBLE_EQ(chords[3].time, 0.25);

  std::vector<ScheduledNote> arp = schedule(
      {{"instrument", "tone"}, {"mode", "arp"}, {"arp", "updown"}, {"center", "E4"}, {"rhythm", "x"}, {"chords", "C:5"}});
  pitches.clear();
  for (const ScheduledNote& n : arp) pitches.push_back(midi(n.frequency));
  // Up and down again without playing the top note twice; the fifth step lands back on the lowest.
  EXPECT_EQ(pitches, (std::vector<int>{60, 64, 67, 64, 60}));
}

TEST(SynthRender, OneShotIsNormalisedFadedAndTrimmed) {
  ClipSpec clip = Clip({{"tracks", {{{"instrument", "ring"}, {"events", {{{"t", 0.1}, {"note", "A4"}}}}}}}});
  RenderedClip out = RenderClip(clip);
  // One decibel below full scale is a peak of about 29,204.
  EXPECT_NEAR(20 * std::log10(Peak(out.samples) / 32767.0), -1.0, 0.01);
  EXPECT_LE(std::abs(out.samples.front()), 1);
  EXPECT_LE(std::abs(out.samples.back()), 1);
  // A 0.8 s ring starting at 0.1 s has died away (-60 dB) by about 0.9 s.
  double seconds = static_cast<double>(out.samples.size()) / out.sampleRate;
  // The ring alone lasts about 0.8 s, so this limit also shows that the 0.1 s before the strike is
  // kept. The upper one shows that the silence after it is trimmed.
  EXPECT_GT(seconds, 0.85);
  EXPECT_LT(seconds, 1.05);
}

TEST(SynthRender, SteadyLoopsRepeatExactlyWhateverTheirRates) {
  // Rates that do not fit the loop (100.3 Hz, drift, LFOs, noise) are made
  // to fit, so the seam is no larger than any step inside the clip.
  ClipSpec clip = Clip({{"length", 1.0}, {"loop", true},
                        {"tracks", {{{"instrument", "engine"}, {"hold", true}, {"hz", 100.3}}}}});
  RenderedClip out = RenderClip(clip);
  // Exactly one second at 22050 Hz: a loop gets no tail, since extra samples would move the seam.
  ASSERT_EQ(out.samples.size(), 22050u);
  EXPECT_LE(SeamStep(out.samples), LargestStep(out.samples));
  // Joined to itself, the loop's first 20 ms are as loud as its last.
  auto rms = [&](size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) sum += double(out.samples[i]) * out.samples[i];
    return std::sqrt(sum / count);
  };
  // 441 samples are 20 ms. The wide tolerance, a ratio of 0.5 to 1.5, leaves room for the
  // modulation and still catches a fade at either end.
  EXPECT_NEAR(rms(0, 441) / rms(22050 - 441, 441), 1.0, 0.5);
}

TEST(SynthRender, NotesRingingPastTheLoopEndWrapToTheStart) {
  ClipSpec clip = Clip({{"length", 1.0}, {"loop", true},
                        {"tracks", {{{"instrument", "ring"}, {"events", {{{"t", 0.9}, {"note", "A5"}}}}}}}});
  RenderedClip out = RenderClip(clip);
  // The ring struck at 0.9 s is still sounding at 0.0-0.1 s, not cut off.
  double early = 0;
  // 2205 samples are the first 0.1 s. Nothing else plays in this clip, so any sound here is the
  // ring carried over the loop end.
  for (size_t i = 0; i < 2205; ++i) early = std::max(early, std::abs(double(out.samples[i])));
  EXPECT_GT(early, 0.3 * Peak(out.samples));
  EXPECT_LE(SeamStep(out.samples), LargestStep(out.samples));
}

TEST(SynthRender, LoopPatternMustFitWholeTimes) {
  ClipSpec fits = Clip({{"tempo", 120}, {"bars", 1}, {"loop", true},
                        {"tracks", {{{"instrument", "ring"}, {"steps", "x..."}}}}});
  // One bar is 16 steps, so the four-step pattern fits four times with one hit each. Three steps
  // would fit five and a third times, which parses but is refused when rendered.
  EXPECT_EQ(ScheduleTrack(fits.tracks[0], fits).size(), 4u);
  ClipSpec cut = Clip({{"tempo", 120}, {"bars", 1}, {"loop", true},
                       {"tracks", {{{"instrument", "ring"}, {"steps", "x.."}}}}});
  EXPECT_THROW(RenderClip(cut), std::runtime_error);
}

TEST(SynthRender, SameRecipeSameSamples) {
  json recipe = {{"length", 1.0}, {"loop", true},
                 {"tracks", {{{"instrument", "engine"}, {"hold", true}, {"note", "A2"}},
                             {{"instrument", "ring"}, {"scatter", {{"count", 20}, {"hz", {200, 3000}}}}}}}};
  // Both tracks use chance, in the noise and in the scattered strikes, so equal samples mean that
  // it all comes from the recipe. The new seed must then change the result.
  EXPECT_EQ(RenderClip(Clip(recipe)).samples, RenderClip(Clip(recipe)).samples);
  json reseeded = recipe;
  reseeded["seed"] = 99;
  EXPECT_NE(RenderClip(Clip(recipe)).samples, RenderClip(Clip(reseeded)).samples);
}

TEST(SynthRender, InstrumentsInheritWithLike) {
  json root = {{"instruments", {{"base", {{"sources", {{{"wave", "saw"}}}}, {"gain", 0.5}, {"note", "C3"}}},
                                {"child", {{"like", "base"}, {"gain", 0.25}}}}},
               {"clips", {{"c", {{"tracks", {{{"instrument", "child"}, {"steps", "x"}}}}}}}}};
  std::vector<ClipSpec> clips = ParseRecipes(root);
  const PatchSpec& p = clips.at(0).tracks.at(0).patch;
  // The child replaces the gain and takes the rest from its base: the saw source and the note C3,
  // which is 48.
  EXPECT_DOUBLE_EQ(p.gain, 0.25);
  EXPECT_EQ(p.baseNote, 48);
  ASSERT_EQ(p.sources.size(), 1u);
  EXPECT_EQ(p.sources[0].wave, Wave::Saw);
}

TEST(SynthRender, RecipeMistakesNameTheirPlace) {
  struct Case {
    const char* clip;
    const char* message;
  } cases[] = {
      {R"({"tracks": [{"instrument": "tone", "notes": "C4", "volume": 1}]})", "unknown key 'volume'"},
      {R"({"tracks": [{"instrument": "flute", "notes": "C4"}]})", "unknown instrument 'flute'"},
      {R"({"tracks": [{"instrument": "tone", "notes": "C4", "steps": "x"}]})", "exactly one of"},
      {R"({"tracks": [{"instrument": "tone", "notes": "C4 Z9"}]})", "bad note name 'Z9'"},
      {R"({"tracks": [{"instrument": "tone", "notes": "C4", "reverb": 0.3}]})", "effect the clip does not have"},
      {R"({"loop": true, "tracks": [{"instrument": "tone", "hold": true}]})", "needs a 'length'"},
      {R"({"tracks": [{"instrument": {"sources": [{"wave": "sawtooth"}]}, "notes": "C4"}]})", "unknown wave"},
      {R"({"tracks": [{"instrument": "tone", "chords": "C", "rhythm": "x?"}]})", "bad rhythm character"},
      {R"({"sample_rate": 48000, "tracks": [{"instrument": "tone", "notes": "C4"}]})", "22050 or 44100"},
  };
  for (const Case& c : cases) {
    try {
      // Each mistake must be found while parsing, before anything is rendered. An accepted recipe
      // is recorded as a failure and the loop goes on, so one run reports them all.
      Clip(json::parse(c.clip));
      ADD_FAILURE() << "accepted " << c.clip;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("clip 'test'"), std::string::npos) << e.what();
    }
  }
}

TEST(SynthWav, EncodesPlainPcmAndRejectsDamage) {
  std::vector<int16_t> samples = {0, 1, -1, 32767, -32767, 1234};
  std::vector<uint8_t> bytes = EncodeWav(samples, 22050);
  // A 44-byte header and six samples of two bytes each.
  ASSERT_EQ(bytes.size(), 44u + 12u);
  WavData wav = DecodeWav(bytes);
  EXPECT_EQ(wav.sampleRate, 22050);
  EXPECT_EQ(wav.channels, 1);
  EXPECT_EQ(wav.samples, samples);

  // Cutting off the last sample leaves the header announcing more data than there is.
  std::vector<uint8_t> truncated(bytes.begin(), bytes.end() - 2);
  EXPECT_THROW(DecodeWav(truncated), std::runtime_error);
  std::vector<uint8_t> notWave = bytes;
  // Byte 8 is the first letter of the "WAVE" mark that follows the RIFF tag and size.
  notWave[8] = 'X';
  EXPECT_THROW(DecodeWav(notWave), std::runtime_error);
}

}  // namespace
}  // namespace bw::synth
