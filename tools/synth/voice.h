// Instruments ("patches") and the renderer of one note of one instrument.
// A patch is a few sources (oscillators, noise) summed, filtered and shaped
// by envelopes; everything a recipe can say about an instrument is here.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace bw::synth {

enum class Wave { Sine, Triangle, Saw, Square, Pulse, Noise, Pink, Brown };
enum class FilterType { None, Lowpass, Highpass, Bandpass, Notch };
enum class ModShape { Sine, Pulse };

// Attack is linear; decay and release are exponential and given as the time
// to fall by 60 dB, so percussive sounds read naturally (sustain 0). A
// percussive envelope ignores the note length unless it is gated: drums and
// bells ring out, a muted pluck stops at the note end.
struct EnvelopeSpec {
  double attack = 0.002;
  double hold = 0;
  double decay = 0.3;
  double sustain = 1;
  double release = 0.05;
  std::optional<bool> gated;  // default: gated unless sustain is 0
};

struct FilterSpec {
  FilterType type = FilterType::None;
  double cutoff = 1000;     // Hz
  double keyRatio = 0;      // > 0: cutoff follows the note, keyRatio x frequency
  double q = 0.707;
  int stages = 1;           // 2 doubles the slope
  double envOctaves = 0;    // cutoff starts this many octaves up...
  double envDecay = 0.2;    // ...and falls back with this time constant
  double sweepTo = 0;       // > 0: cutoff glides exponentially to this (Hz)
  double sweepTime = 0;
  double lfoRate = 0;
  double lfoOctaves = 0;
  double wanderRate = 0;    // smooth random drift of the cutoff
  double wanderOctaves = 0;
  double velOctaves = 0;    // louder notes open the filter
};

struct FmSpec {
  double ratio = 0;  // modulator frequency over carrier; 0 = no FM
  double index = 0;  // at note start
  double indexEnd = 0;
  double decay = 0.5;  // time constant from index to indexEnd
};

struct AmSpec {
  double rate = 0;   // Hz
  double ratio = 0;  // > 0: rate is ratio x note frequency (engine firing)
  double depth = 0;
  ModShape shape = ModShape::Sine;
  double width = 0.5;  // pulse width as a fraction of the cycle
};

struct WanderSpec {
  double rate = 0;   // new random target this many times a second
  double cents = 0;
};

struct SourceSpec {
  Wave wave = Wave::Sine;
  double ratio = 1;   // frequency multiple of the note
  double hz = 0;      // > 0: fixed frequency, the note is ignored
  double cents = 0;   // detune
  double gain = 1;
  double pulseWidth = 0.5;
  double phase = 0;   // start phase, cycles
  FmSpec fm;
  AmSpec am;
  WanderSpec wander;
  std::optional<EnvelopeSpec> env;
  FilterSpec filter;
  double drive = 0;
};

struct PatchSpec {
  int baseNote = 60;  // pitch of hits and holds that name none
  double gain = 1;
  EnvelopeSpec env;
  FilterSpec filter;
  double pitchFrom = 0;  // semitones at note start, decaying to 0...
  double pitchTime = 0.05;  // ...with this time constant
  double bendTo = 0;     // semitones reached bendTime after bendStart
  double bendStart = 0;
  double bendTime = 0;
  double vibratoRate = 0;
  double vibratoCents = 0;
  double vibratoDelay = 0;
  double tremoloRate = 0;
  double tremoloDepth = 0;
  double drive = 0;
  std::vector<SourceSpec> sources;
};

struct NoteParams {
  double frequency = 261.6256;
  double gate = 0.1;       // seconds held before the release
  double velocity = 1;
  uint64_t seed = 1;
  double maxSeconds = 12;  // hard cap including the release
};

// Adds one note into out from sample `start` on, growing out as needed.
void RenderNote(const PatchSpec& patch, const NoteParams& note, double sampleRate,
                std::vector<double>& out, size_t start);

// Renders exactly `period` samples of a note held forever, with every rate
// (pitches, modulators, drift, noise) made to repeat after `period` samples,
// so the result loops without a seam. Envelopes, pitch sweeps and filter
// sweeps are left out: a held loop has no start.
std::vector<double> RenderSteadyLoop(const PatchSpec& patch, double frequency, double velocity,
                                     uint64_t seed, size_t period, double sampleRate);

// Seconds until a note of this patch held for `gate` has died away.
double NoteTailSeconds(const PatchSpec& patch, double gate);

}  // namespace bw::synth
