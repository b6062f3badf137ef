// Turns a clip recipe into 16-bit samples: schedules every track's notes,
// renders them, applies sends and the master, wraps loops, normalises.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/synth/recipe.h"

namespace bw::synth {

// A note ready to render: when, how high, how long held, how loud.
struct ScheduledNote {
  double time = 0;
  double frequency = 0;
  double gate = 0;
  double velocity = 1;
};

struct TrackLevel {
  std::string name;
  double rmsDb = -120;  // in the final mix, relative to full scale
};

struct RenderedClip {
  std::vector<int16_t> samples;
  int sampleRate = 22050;
  bool loop = false;
  std::vector<TrackLevel> levels;
};

// The notes a track plays within a clip, in seconds from the clip start.
std::vector<ScheduledNote> ScheduleTrack(const TrackSpec& track, const ClipSpec& clip);

RenderedClip RenderClip(const ClipSpec& clip);

}  // namespace bw::synth
