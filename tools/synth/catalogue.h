// The README of content/sounds, written from the clips as rendered so the
// list of files, lengths and loops never drifts from what is shipped.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bw::synth {

struct CatalogueEntry {
  std::string name;
  std::string description;
  double seconds = 0;
  bool loop = false;
  int sampleRate = 0;
  size_t bytes = 0;
};

std::string SoundsReadme(const std::vector<CatalogueEntry>& clips);

}  // namespace bw::synth
