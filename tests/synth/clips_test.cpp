// The sound clips the game ships, checked as files: what a player would
// hear wrong (clicks, clipping, silence, seams, wrong length) shows up here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

#include "tools/synth/catalogue.h"
#include "tools/synth/recipe.h"
#include "tools/synth/render.h"
#include "tools/synth/wav.h"

namespace bw::synth {
namespace {

namespace fs = std::filesystem;

const fs::path kSounds = BW_SOUNDS_DIR;
constexpr double kPi = 3.14159265358979323846;

// One shipped clip: its file name without extension, the inclusive limits of its length, and
// whether it is checked for a smooth seam or for quiet ends.
struct Expected {
  const char* name;
  double minSeconds, maxSeconds;
  bool loop;
};

// The names here must equal both the recipes and the WAV files in the folder, so adding or
// removing a clip means changing this table too.
const Expected kClips[] = {
    {"menu_music", 24, 40, true},         {"gameplay_music", 30, 45, true},
    {"click", 0.03, 0.3, false},          {"level_complete_1", 2, 4, false},
    {"level_complete_2", 2, 4, false},    {"level_complete_3", 2, 4, false},
    {"level_fail", 1.5, 4, false},        {"time_up", 1, 4, false},
    {"achievement", 1, 4, false},         {"star", 0.15, 1, false},
    {"hammer_blow", 0.2, 2, false},       {"spray", 1, 5, true},
    {"crane_motor", 1, 5, true},          {"tree_cutter", 1, 5, true},
    {"tank_engine", 1, 5, true},          {"hydraulic_pressure", 1, 5, true},
    {"truck_engine", 1, 5, true},         {"tree_fall", 1.5, 5, false},
    {"soil_pour", 1, 5, false},           {"stones_drop", 0.5, 3, false},
    {"water_splash", 0.5, 3, false},      {"beep_reverse", 0.5, 2, true},
    {"horn", 0.4, 2, false},             {"tank_tracks", 1, 5, true},
};

WavData Load(const std::string& name) { return DecodeWav(ReadFileBytes((kSounds / (name + ".wav")).string())); }

// Divides the plain sample count by the rate, which is the playing time only for mono; the first
// test checks that each clip has one channel.
double Seconds(const WavData& w) { return static_cast<double>(w.samples.size()) / w.sampleRate; }

// Fraction of the clip's energy below `hz`, from averaged FFT frames.
double EnergyBelow(const WavData& w, double hz) {
  // The FFT below needs a power of two. At 22050 Hz, 2048 samples give bins about 10.8 Hz wide.
  const size_t n = 2048;
  double below = 0, total = 0;
  std::vector<std::complex<double>> a(n);
  // Frames overlap by half, and a tail shorter than a whole frame is left out. A clip with fewer
  // than 2048 samples has no frame at all and ends with the result 0.
  for (size_t start = 0; start + n <= w.samples.size(); start += n / 2) {
    for (size_t i = 0; i < n; ++i) {
      // A Hann window, 0 at the frame's start and 1 at its middle. Without it the cut edges would
      // spread energy into far-off bins and blur the split at hz.
      double window = 0.5 - 0.5 * std::cos(2 * kPi * static_cast<double>(i) / n);
      a[i] = w.samples[start + i] * window;
    }
    // Puts the samples in bit-reversed order by counting j upwards from its top bit: i = 1, 2, 3
    // gives j = 1024, 512, 1536. Swapping only when i < j moves each pair once; otherwise the
    // second visit would undo the first.
    for (size_t i = 1, j = 0; i < n; ++i) {  // in-place radix-2 FFT
      size_t bit = n >> 1;
      for (; j & bit; bit >>= 1) j ^= bit;
      j ^= bit;
      if (i < j) std::swap(a[i], a[j]);
    }
    // Joins neighbouring half-length spectra into spectra of length len, doubling until one covers
    // the frame. Both inputs are read into u and v before either place is overwritten.
    for (size_t len = 2; len <= n; len <<= 1) {
      std::complex<double> step = std::polar(1.0, -2 * kPi / static_cast<double>(len));
      for (size_t i = 0; i < n; i += len) {
        std::complex<double> w1(1, 0);
        for (size_t k = 0; k < len / 2; ++k, w1 *= step) {
          std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w1;
          a[i + k] = u + v;
          a[i + k + len / 2] = u - v;
        }
      }
    }
    // Bin 0 is skipped so that a constant offset does not count as low sound. The upper half
    // mirrors the lower one for real input and would add nothing.
    for (size_t bin = 1; bin < n / 2; ++bin) {
      double e = std::norm(a[bin]);
      total += e;
      // For a limit of 1000 Hz at a 22050 Hz rate, bin 92 (990.5 Hz) still counts as below and bin
      // 93 (1001.3 Hz) does not.
      if (static_cast<double>(bin) * w.sampleRate / n < hz) below += e;
    }
  }
  return total > 0 ? below / total : 0;
}

TEST(SoundClips, EveryClipIsCleanPcmOfTheRightLength) {
  for (const Expected& e : kClips) {
    SCOPED_TRACE(e.name);
    WavData w;
    // A clip that cannot be decoded ends the whole test, so the clips after it in the table are
    // not checked in that run.
    ASSERT_NO_THROW(w = Load(e.name));
    EXPECT_EQ(w.channels, 1);
    EXPECT_TRUE(w.sampleRate == 22050 || w.sampleRate == 44100);
    EXPECT_GE(Seconds(w), e.minSeconds);
    EXPECT_LE(Seconds(w), e.maxSeconds);

    double peak = 0, sum = 0, energy = 0;
    for (int16_t s : w.samples) {
      peak = std::max(peak, std::abs(static_cast<double>(s)));
      sum += s;
      energy += static_cast<double>(s) * s;
    }
    double n = static_cast<double>(w.samples.size());
    // Full scale is 32768, so the two limits allow a peak from about 27,570 to 30,930. An all-zero
    // clip gives minus infinity, which passes the first limit and fails the second.
    double peakDb = 20 * std::log10(peak / 32768);
    EXPECT_LT(peakDb, -0.5) << "too close to clipping";
    EXPECT_GT(peakDb, -1.5) << "not normalised";
    // The mean may be at most about 65 steps from zero; the loudness check after it asks for an
    // RMS above about 328.
    EXPECT_LT(std::abs(sum / n), 0.002 * 32768) << "DC offset";
    EXPECT_GT(20 * std::log10(std::sqrt(energy / n) / 32768), -40) << "nearly silent";
  }
}

TEST(SoundClips, LoopsJoinAndOneShotsStartAndEndQuiet) {
  for (const Expected& e : kClips) {
    SCOPED_TRACE(e.name);
    WavData w = Load(e.name);
    const std::vector<int16_t>& s = w.samples;
    ASSERT_GT(s.size(), 100u);
    if (e.loop) {
      // The wrap from the last sample to the first must be an ordinary step
      // of this signal, not a click: within the 99.9th percentile of steps.
      std::vector<double> steps;
      for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(double(s[i]) - s[i - 1]));
      // Puts the 99.9th percentile in its sorted place without sorting the rest: of 100,000 steps,
      // the one at index 99,900.
      std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 999 / 1000), steps.end());
      // The floor of about 65 keeps a very smooth loop from being held to a limit near zero.
      double ordinary = std::max(steps[steps.size() * 999 / 1000], 0.002 * 32768);
      EXPECT_LE(std::abs(double(s.front()) - s.back()), ordinary);
    } else {
      // A one-shot may start as far as 327 from zero but must end within 65.
      EXPECT_LT(std::abs(s.front()), 0.01 * 32768) << "starts with a click";
      EXPECT_LT(std::abs(s.back()), 0.002 * 32768) << "ends with a click";
    }
  }
}

TEST(SoundClips, SoundsSitWhereTheyShould) {
  // Energy below a frequency, as a fraction: engines stay low so the game can
  // pitch them up to 2x, hiss stays high, the beeper is one clear tone.
  struct Band {
    const char* name;
    double hz, minBelow, maxBelow;
  } bands[] = {
      {"truck_engine", 1000, 0.85, 1.0}, {"tank_engine", 600, 0.85, 1.0},  {"spray", 2000, 0.0, 0.3},
      {"beep_reverse", 900, 0.0, 0.05},  {"beep_reverse", 1300, 0.85, 1.0}, {"menu_music", 250, 0.15, 0.7},
      {"gameplay_music", 250, 0.15, 0.7}, {"star", 1000, 0.0, 0.2},       {"hammer_blow", 600, 0.0, 0.3},
  };
  // Two rows for one clip fence in a band: beep_reverse has at most 5% below 900 Hz and at least
  // 85% below 1300 Hz, so at least 80% lies between them.
  for (const Band& b : bands) {
    SCOPED_TRACE(std::string(b.name) + " below " + std::to_string(b.hz) + " Hz");
    double below = EnergyBelow(Load(b.name), b.hz);
    EXPECT_GE(below, b.minBelow);
    EXPECT_LE(below, b.maxBelow);
  }
}

TEST(SoundClips, FolderHoldsExactlyTheRecipesClips) {
  std::set<std::string> recipes, files, expected;
  for (const ClipSpec& c : LoadRecipes((kSounds / "recipes.json").string())) recipes.insert(c.name);
  for (const auto& entry : fs::directory_iterator(kSounds)) {
    if (entry.path().extension() == ".wav") files.insert(entry.path().stem().string());
  }
  for (const Expected& e : kClips) expected.insert(e.name);
  // Comparing whole sets catches both directions, a recipe without a file and a file whose recipe
  // is gone.
  EXPECT_EQ(files, recipes) << "stale or missing WAV files";
  EXPECT_EQ(expected, recipes);

  size_t total = 0;
  for (const std::string& f : files) total += fs::file_size(kSounds / (f + ".wav"));
  EXPECT_LT(total, 15u * 1024 * 1024);
}

TEST(SoundClips, CheckedInFilesMatchTheRecipes) {
  // The shipped WAVs and README are what the recipes render to now: an
  // edited recipe without a re-render fails here. One LSB of slack covers a
  // different libm rounding a sample the other way.
  std::vector<CatalogueEntry> catalogue;
  // The catalogue is filled in recipe order and the README is compared byte for byte, so
  // reordering recipes or editing a description also calls for a new README.
  for (const ClipSpec& clip : LoadRecipes((kSounds / "recipes.json").string())) {
    SCOPED_TRACE(clip.name);
    RenderedClip fresh = RenderClip(clip);
    WavData shipped = Load(clip.name);
    // Must stop here on a mismatch, because the loop below uses the fresh clip's length to index
    // the shipped samples.
    ASSERT_EQ(fresh.samples.size(), shipped.samples.size());
    EXPECT_EQ(fresh.sampleRate, shipped.sampleRate);
    int worst = 0;
    for (size_t i = 0; i < fresh.samples.size(); ++i) {
      worst = std::max(worst, std::abs(int(fresh.samples[i]) - shipped.samples[i]));
    }
    EXPECT_LE(worst, 1);
    double seconds = static_cast<double>(fresh.samples.size()) / fresh.sampleRate;
    catalogue.push_back({clip.name, clip.description, seconds, clip.loop, fresh.sampleRate,
                         EncodeWav(fresh.samples, fresh.sampleRate).size()});
  }
  std::vector<uint8_t> readme = ReadFileBytes((kSounds / "README.md").string());
  EXPECT_EQ(std::string(readme.begin(), readme.end()), SoundsReadme(catalogue));
}

TEST(SoundClips, ToolRendersTheSameBytesEveryRun) {
  // The process id keeps test runs at the same time out of each other's folder.
  fs::path out = fs::temp_directory_path() / ("bw_synth_" + std::to_string(::getpid()));
  fs::create_directories(out);
  std::string tool = BW_SYNTH_BINARY;
  std::string recipes = (kSounds / "recipes.json").string();
  std::string only = " --only menu_music,truck_engine,water_splash";
  std::string cmd = tool + " " + out.string() + " --recipes " + recipes + only + " > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::map<std::string, std::vector<uint8_t>> first;
  // The first results are read into memory because the second run writes to the same paths.
  for (const char* name : {"menu_music", "truck_engine", "water_splash"}) {
    first[name] = ReadFileBytes((out / (std::string(name) + ".wav")).string());
  }
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  for (const auto& [name, bytes] : first) {
    EXPECT_EQ(ReadFileBytes((out / (name + ".wav")).string()), bytes) << name;
  }
  EXPECT_FALSE(fs::exists(out / "README.md")) << "a partial run must not rewrite the list";

  // A broken recipe fails with a message and no output.
  fs::path bad = out / "bad.json";
  // The temporary stream closes at the end of this statement, so the recipe is on disk before the
  // tool reads it.
  std::ofstream(bad) << R"({"clips": {"x": {"tracks": [{"instrument": "nope", "notes": "C4"}]}}})";
  std::string badCmd = tool + " " + out.string() + " --recipes " + bad.string() + " 2> " + (out / "err.txt").string();
  EXPECT_NE(std::system(badCmd.c_str()), 0);
  std::vector<uint8_t> err = ReadFileBytes((out / "err.txt").string());
  EXPECT_NE(std::string(err.begin(), err.end()).find("unknown instrument 'nope'"), std::string::npos);
  EXPECT_FALSE(fs::exists(out / "x.wav"));
  fs::remove_all(out);
}

}  // namespace
}  // namespace bw::synth
