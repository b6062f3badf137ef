// bridgeworks-synth: renders every clip of content/sounds/recipes.json into
// WAV files beside it, and a README listing them.
//
//   bridgeworks-synth OUTDIR [--recipes FILE] [--only NAME,NAME] [--levels]
//   bridgeworks-synth --picture IN.wav OUT.png
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/synth/catalogue.h"
#include "tools/synth/picture.h"
#include "tools/synth/recipe.h"
#include "tools/synth/render.h"
#include "tools/synth/wav.h"

namespace {

namespace fs = std::filesystem;
using namespace bw::synth;

// An empty `only` means every clip, and a non-empty `pictureIn` switches the program to drawing a
// picture.
struct Options {
  std::string outDir;
  std::string recipes;
  std::set<std::string> only;
  bool levels = false;
  std::string pictureIn, pictureOut;
};

// Returns the exit code for a bad command line, so main can return the call directly.
int Usage() {
  std::cerr << "usage: bridgeworks-synth OUTDIR [--recipes FILE] [--only NAME,NAME] [--levels]\n"
               "       bridgeworks-synth --picture IN.wav OUT.png\n";
  return 2;
}

// Returns false for an unknown option, a second output directory or missing required names; main
// then prints the usage.
bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument and moves `i` past it, so the loop does not read it again as an
    // option. At the end of the line it gives an empty string.
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--recipes") {
      o.recipes = value();
    } else if (a == "--only") {
      std::stringstream list(value());
      for (std::string name; std::getline(list, name, ',');) o.only.insert(name);
    } else if (a == "--levels") {
      o.levels = true;
    } else if (a == "--picture") {
      o.pictureIn = value();
      o.pictureOut = value();
      // The two names are read in order, so an empty second one covers a missing first one too.
      if (o.pictureOut.empty()) return false;
    } else if (!a.empty() && a[0] != '-' && o.outDir.empty()) {
      o.outDir = a;
    } else {
      return false;
    }
  }
  // Picture mode needs no output directory, so this test comes before the one that demands it.
  if (!o.pictureIn.empty()) return true;
  if (o.outDir.empty()) return false;
  if (o.recipes.empty()) o.recipes = (fs::path(o.outDir) / "recipes.json").string();
  return true;
}

// Renders, encodes and writes one clip at a time, noting each for the README. Failures are thrown,
// so files written before one stay on disk.
int Render(const Options& o) {
  std::vector<ClipSpec> clips = LoadRecipes(o.recipes);
  std::vector<CatalogueEntry> written;
  for (const ClipSpec& clip : clips) {
    if (!o.only.empty() && !o.only.count(clip.name)) continue;
    RenderedClip rendered = RenderClip(clip);
    std::vector<uint8_t> bytes = EncodeWav(rendered.samples, rendered.sampleRate);
    WriteFileBytes((fs::path(o.outDir) / (clip.name + ".wav")).string(), bytes);
    // The cast avoids integer division: 66150 samples at 44100 Hz are 1.5 s, not 1.
    double seconds = static_cast<double>(rendered.samples.size()) / rendered.sampleRate;
    written.push_back({clip.name, clip.description, seconds, clip.loop, rendered.sampleRate, bytes.size()});
    std::printf("%-20s %6.2f s %s\n", clip.name.c_str(), seconds, clip.loop ? "loop" : "");
    if (o.levels) {
      for (const TrackLevel& level : rendered.levels) std::printf("    %-16s %6.1f dB rms\n", level.name.c_str(), level.rmsDb);
    }
  }
  // Runs after the rendering loop, so clips that do exist are already written when an unknown name
  // ends the run with an error.
  for (const std::string& name : o.only) {
    bool found = false;
    for (const ClipSpec& clip : clips) found = found || clip.name == name;
    if (!found) throw std::runtime_error("no clip named '" + name + "'");
  }
  // The list describes every clip, so it is only rewritten on a full run.
  if (o.only.empty()) {
    std::string text = SoundsReadme(written);
    WriteFileBytes((fs::path(o.outDir) / "README.md").string(), std::vector<uint8_t>(text.begin(), text.end()));
  }
  return 0;
}

}  // namespace

// Exit codes are 0 for success, 1 for an exception from loading, rendering or file work, and 2 for
// bad arguments.
int main(int argc, char** argv) {
  Options o;
  if (!ParseArgs(argc, argv, o)) return Usage();
  try {
    if (!o.pictureIn.empty()) {
      WavData wav = DecodeWav(ReadFileBytes(o.pictureIn));
      WritePicture(wav.samples, wav.sampleRate, o.pictureOut);
      return 0;
    }
    return Render(o);
  } catch (const std::exception& e) {
    std::cerr << "bridgeworks-synth: " << e.what() << "\n";
    return 1;
  }
}
