// What a clip is made of, as read from content/sounds/recipes.json.
//
// The file has three parts: "sample_rate" (default for every clip),
// "instruments" (named patches, see voice.h; "like": NAME starts from another
// instrument and overrides fields) and "clips" (one per WAV file). A clip is
// a set of tracks on a shared timeline; each track plays one instrument and
// is exactly one of: "notes" (melody text), "steps" (hit pattern), "chords"
// (chord symbols with an optional rhythm, as chords, bass or arpeggio),
// "events" (notes at given seconds), "scatter" (random hits: gravel, bubbles)
// or "hold" (one note for the whole clip: engine loops).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tools/synth/effects.h"
#include "tools/synth/notation.h"
#include "tools/synth/voice.h"

namespace bw::synth {

enum class TrackKind { Notes, Steps, Chords, Events, Scatter, Hold };
enum class ChordMode { Chord, Bass, Arp };
enum class ArpOrder { Up, Down, UpDown };

struct TimedNote {
  double time = 0;       // seconds from the track start
  double frequency = 0;  // Hz
  double duration = 0.1;
  double velocity = 1;
};

struct ScatterSpec {
  int count = 0;
  double from = 0, to = 1;  // seconds
  double curve = 1;         // > 1 crowds the hits towards `from`
  double lowHz = 1000, highHz = 1000;
  double lowVelocity = 1, highVelocity = 1;
  double velocityDecay = 0;  // per second after `from`
  double lowDuration = 0.05, highDuration = 0.05;
};

struct TrackSpec {
  std::string name;
  TrackKind kind = TrackKind::Notes;
  PatchSpec patch;
  double gain = 1;
  int transpose = 0;
  double reverbSend = 0;
  double delaySend = 0;
  double stepBeats = 0.25;  // a step is a sixteenth note unless said otherwise
  double gateFraction = 0.9;
  double start = 0;         // seconds
  std::optional<bool> repeat;  // default: loop clips repeat, one-shots don't
  double frequency = 0;     // hits and holds: 0 = the patch's own note
  double jitterTime = 0;    // seconds, humanising
  double jitterVelocity = 0;
  uint64_t seed = 0;

  StepSequence sequence;  // notes, steps
  std::vector<ChordSpan> chords;
  std::string rhythm;     // one character per step
  ChordMode chordMode = ChordMode::Chord;
  int center = 64;        // chord voicing centre (MIDI)
  int bassOctave = 2;
  ArpOrder arpOrder = ArpOrder::Up;
  int arpOctaves = 1;
  std::vector<TimedNote> events;
  ScatterSpec scatter;
};

struct MasterSpec {
  double drive = 0;
  double highpass = 0;  // Hz, 0 = off
  double lowpass = 0;
};

struct ClipSpec {
  std::string name;
  std::string description;
  int sampleRate = 22050;
  double tempo = 120;
  double beatsPerBar = 4;
  double length = 0;  // seconds; 0 = until the sound dies away (one-shots)
  double maxLength = 8;
  bool loop = false;
  double swing = 0;   // fraction of a sixteenth that off-beat sixteenths lag
  double peakDb = -1;
  uint64_t seed = 0;
  std::optional<ReverbSpec> reverb;
  std::optional<DelaySpec> delay;
  MasterSpec master;
  std::vector<TrackSpec> tracks;
};

// Throws std::runtime_error naming the clip, track or instrument at fault.
std::vector<ClipSpec> ParseRecipes(const nlohmann::json& root);
std::vector<ClipSpec> LoadRecipes(const std::string& path);

}  // namespace bw::synth
