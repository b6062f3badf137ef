/*
 * Builds the text of the sounds README in memory: a fixed introduction, one table row per clip in
 * the order given, and a closing line with the clip count and total size. Nothing is written to
 * disk here; the caller saves the returned string.
 */
#include "tools/synth/catalogue.h"

#include <cstdio>
#include <sstream>

namespace bw::synth {

std::string SoundsReadme(const std::vector<CatalogueEntry>& clips) {
  std::ostringstream out;
  size_t total = 0;
  for (const CatalogueEntry& c : clips) total += c.bytes;
  out << "# Sounds\n\n"
         "Every clip here is made by our own synthesizer (tools/synth) from `recipes.json`;\n"
         "nothing is recorded or taken from elsewhere. After editing a recipe, regenerate\n"
         "all clips and this list (the output is the same bytes on every run):\n\n"
         "    ./build-synth/tools/synth/bridgeworks-synth content/sounds\n\n"
         "`--only NAME,NAME` renders some clips, `--levels` prints each track's loudness in\n"
         "the mix, `--picture CLIP.wav OUT.png` draws a waveform and spectrogram.\n\n"
         "All files are 16-bit PCM mono WAV with peaks at -1 dBFS. Loops repeat exactly\n"
         "(the last sample runs on into the first): play them with looping on.\n\n"
         "| clip | seconds | loops | Hz | what it is |\n"
         "|---|---|---|---|---|\n";
  for (const CatalogueEntry& c : clips) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", c.seconds);
    // The name and description go in unescaped, so a pipe or line break in either would split the
    // table row.
    out << "| `" << c.name << ".wav` | " << seconds << " | " << (c.loop ? "yes" : "no") << " | " << c.sampleRate
        << " | " << c.description << " |\n";
  }
  char size[64];
  // Counts in units of 1024 * 1024 bytes, so 3145728 bytes print as "3.00 MB".
  std::snprintf(size, sizeof size, "%.2f MB", static_cast<double>(total) / (1024.0 * 1024.0));
  out << "\n" << clips.size() << " clips, " << size << " in all.\n";
  return out.str();
}

}  // namespace bw::synth
