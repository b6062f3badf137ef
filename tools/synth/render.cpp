/*
 * Tracks become flat lists of timed notes, each note is added into a buffer of doubles, and the
 * track buffers are summed into a dry mix and two effect sends. RenderClip drives this through
 * RenderTrack, which asks ScheduleTrack for the notes unless the track is a hold. A period of zero
 * marks a one-shot, which grows as needed and is trimmed and faded; a nonzero period marks a loop,
 * whose tails are folded back to its start. Normalisation has to come last, because filters, drive
 * and fades all change the peak.
 */
#include "tools/synth/render.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/synth/random.h"

namespace bw::synth {
namespace {

constexpr double kPi = 3.14159265358979323846;

double MidiToHz(double midi) { return 440.0 * std::exp2((midi - 69) / 12.0); }

// Swing delays the off-beat sixteenths; positions between stretch linearly.
double SwungSixteenths(double sixteenths, double swing) {
  double inPair = std::fmod(sixteenths, 2.0);
  // The lag rises from 0 on an even sixteenth to 1 on the odd one and falls back. With swing 0.3,
  // position 1 becomes 1.3, 1.5 becomes 1.65 and 2 stays 2.
  double lag = inPair < 1 ? inPair : 2 - inPair;
  return sixteenths + swing * lag;
}

// Turns step positions into seconds. A beat holds four sixteenths, so one lasts 15 / tempo
// seconds: 0.125 s at tempo 120. With half-beat steps and no swing, step 3 is then sixteenth 6,
// 0.75 s after the track's start.
class StepClock {
 public:
  StepClock(const TrackSpec& track, const ClipSpec& clip)
      : sixteenthsPerStep_(track.stepBeats / 0.25), secondsPerSixteenth_(15.0 / clip.tempo),
        swing_(clip.swing), start_(track.start) {}

  double Seconds(double step) const {
    return start_ + SwungSixteenths(step * sixteenthsPerStep_, swing_) * secondsPerSixteenth_;
  }
  // Leaves swing out, so a pattern length computed from it matches the swung clock when the
  // pattern ends on an even sixteenth.
  double StepSeconds() const { return sixteenthsPerStep_ * secondsPerSixteenth_; }

 private:
  double sixteenthsPerStep_, secondsPerSixteenth_, swing_, start_;
};

// How many passes of a sequence fill the clip. In a loop a repeating
// pattern must fit a whole number of times, or the seam would cut it.
int Passes(const TrackSpec& track, const ClipSpec& clip, double lengthSeconds) {
  bool repeat = track.repeat.value_or(clip.loop);
  if (!repeat || clip.length <= 0 || lengthSeconds <= 0) return 1;
  double passes = (clip.length - track.start) / lengthSeconds;
  if (clip.loop && std::abs(passes - std::round(passes)) > 1e-6) {
    throw std::runtime_error("clip '" + clip.name + "' track '" + track.name + "': its pattern fits the loop " +
                             std::to_string(passes) + " times, not a whole number");
  }
  // A one-shot rounds up, so 2.3 passes become 3 and the clip's end cuts the last. The small
  // margin keeps a float error such as 4.0000000001 from adding a fifth.
  return std::max(1, static_cast<int>(std::ceil(passes - 1e-9)));
}

void AddNote(std::vector<ScheduledNote>& out, const StepClock& clock, double step, double length, double freq,
             double velocity, double gateFraction) {
  // Both ends go through the clock, so the gate follows the swing: with swing 0.3 and sixteenth
  // steps, a one-step note spans 1.3 sixteenths from an even step and 0.7 from an odd one, before
  // the gate fraction.
  double t0 = clock.Seconds(step);
  double t1 = clock.Seconds(step + length);
  out.push_back({t0, freq, std::max(0.005, (t1 - t0) * gateFraction), velocity});
}

void ScheduleSequence(const TrackSpec& track, const ClipSpec& clip, std::vector<ScheduledNote>& out) {
  StepClock clock(track, clip);
  // The pitch for events that list none. A fixed track frequency wins over the patch's base note
  // and isn't transposed.
  double hitHz = track.frequency > 0 ? track.frequency : MidiToHz(track.patch.baseNote + track.transpose);
  int passes = Passes(track, clip, track.sequence.length * clock.StepSeconds());
  for (int pass = 0; pass < passes; ++pass) {
    double offset = pass * track.sequence.length;
    for (const StepEvent& ev : track.sequence.events) {
      if (ev.pitches.empty()) {
        AddNote(out, clock, offset + ev.step, ev.length, hitHz, ev.velocity, track.gateFraction);
      }
      for (int pitch : ev.pitches) {
        AddNote(out, clock, offset + ev.step, ev.length, MidiToHz(pitch + track.transpose), ev.velocity,
                track.gateFraction);
      }
    }
  }
}

double RhythmVelocity(char c) { return c == 'X' ? 1.0 : c == 'o' ? 0.5 : 0.8; }

// The chord tone a bass rhythm character asks for, as a MIDI note.
int BassTone(const Chord& chord, char c, int octave) {
  // Octave 4 with root 0 gives 60. A tone the chord lacks falls back to the octave above the root,
  // so '7' on a three-note chord plays the same as '8'.
  int root = (octave + 1) * 12 + chord.root;
  auto tone = [&](size_t i) { return i < chord.intervals.size() ? root + chord.intervals[i] : root + 12; };
  switch (c) {
    case '3': return tone(1);
    case '5': return tone(2);
    case '7': return tone(3);
    case '8': return root + 12;
    default: return root;
  }
}

// Stacks the voiced chord once per octave, then orders it. If the voicing is 60 64 67 over one
// octave, UpDown yields 60 64 67 64: the end notes aren't doubled at the turns.
std::vector<int> ArpCycle(const TrackSpec& track, const Chord& chord) {
  std::vector<int> base = VoiceChord(chord, track.center);
  std::vector<int> tones;
  for (int o = 0; o < track.arpOctaves; ++o) {
    for (int n : base) tones.push_back(n + 12 * o);
  }
  if (track.arpOrder == ArpOrder::Down) std::reverse(tones.begin(), tones.end());
  if (track.arpOrder == ArpOrder::UpDown && tones.size() > 2) {
    for (size_t i = tones.size() - 2; i > 0; --i) tones.push_back(tones[i]);
  }
  return tones;
}

void ScheduleChordSpan(const TrackSpec& track, const ChordSpan& span, double offset, const StepClock& clock,
                       std::vector<ScheduledNote>& out) {
  // The pass offset is added here, after the rhythm lookup, so the rhythm restarts with each pass.
  // The character picks the tone in bass mode alone, and arpIndex moves in arpeggio mode alone.
  auto play = [&](double step, double length, double velocity, char c, size_t& arpIndex) {
    std::vector<int> pitches;
    if (track.chordMode == ChordMode::Chord) {
      pitches = VoiceChord(span.chord, track.center);
    } else if (track.chordMode == ChordMode::Bass) {
      pitches = {BassTone(span.chord, c, track.bassOctave)};
    } else {
      std::vector<int> cycle = ArpCycle(track, span.chord);
      pitches = {cycle[arpIndex++ % cycle.size()]};
    }
    for (int p : pitches) AddNote(out, clock, offset + step, length, MidiToHz(p + track.transpose), velocity, track.gateFraction);
  };
  // Local to the span, so an arpeggio starts from its first tone on every chord.
  size_t arpIndex = 0;
  if (track.rhythm.empty()) {
    play(span.step, span.length, 0.8, 'x', arpIndex);
    return;
  }
  // The rhythm runs on the track's own grid from step 0, so bars line up
  // whatever the chord lengths are; notes are cut at the chord change.
  size_t n = track.rhythm.size();
  double end = span.step + span.length;
  for (double s = std::ceil(span.step); s < end; s += 1) {
    char c = track.rhythm[static_cast<size_t>(s) % n];
    // Holds already counted into the note before them are skipped here, and so is one at the start
    // of a chord, where there is no note to extend.
    if (c == '.' || c == '-') continue;
    double length = 1;
    while (s + length < end && track.rhythm[static_cast<size_t>(s + length) % n] == '-') ++length;
    play(s, length, RhythmVelocity(c), c, arpIndex);
  }
}

void ScheduleChords(const TrackSpec& track, const ClipSpec& clip, std::vector<ScheduledNote>& out) {
  StepClock clock(track, clip);
  // The pattern lasts until the end of the last listed chord, which is why rests must stay in the
  // list although they add no notes.
  double total = track.chords.empty() ? 0 : track.chords.back().step + track.chords.back().length;
  int passes = Passes(track, clip, total * clock.StepSeconds());
  for (int pass = 0; pass < passes; ++pass) {
    for (const ChordSpan& span : track.chords) {
      if (!span.rest) ScheduleChordSpan(track, span, pass * total, clock, out);
    }
  }
}

void ScheduleScatter(const TrackSpec& track, std::vector<ScheduledNote>& out) {
  const ScatterSpec& s = track.scatter;
  Rng rng(track.seed * 7919 + 17);
  for (int i = 0; i < s.count; ++i) {
    double u = rng.Range(0, 1);
    // A curve of 1 spreads the starts evenly; 2 crowds them towards the beginning, since u = 0.5
    // then maps to 0.25 of the span.
    double t = s.from + (s.to - s.from) * std::pow(u, s.curve);
    double freq = s.lowHz * std::pow(s.highHz / s.lowHz, rng.Range(0, 1));
    double velocity = rng.Range(s.lowVelocity, s.highVelocity) * std::exp(-s.velocityDecay * (t - s.from));
    double duration = rng.Range(s.lowDuration, s.highDuration);
    out.push_back({track.start + t, freq * std::exp2(track.transpose / 12.0), duration, velocity});
  }
}

// Two draws are made per note even when one of the jitters is zero, so turning one on leaves the
// other's pattern unchanged.
void Humanise(const TrackSpec& track, std::vector<ScheduledNote>& notes) {
  if (track.jitterTime <= 0 && track.jitterVelocity <= 0) return;
  Rng rng(track.seed * 104729 + 3);
  for (ScheduledNote& n : notes) {
    n.time = std::max(0.0, n.time + track.jitterTime * rng.Uniform());
    n.velocity = std::max(0.0, n.velocity * (1 + track.jitterVelocity * rng.Uniform()));
  }
}

// One-pole filters over a buffer; in a loop they run over enough periods to
// settle, so the kept period joins itself.
void OnePole(std::vector<double>& x, double hz, bool highpass, double sampleRate) {
  double a = std::exp(-2 * kPi * hz / sampleRate);
  double low = 0;
  for (double& v : x) {
    low = (1 - a) * v + a * low;
    v = highpass ? v - low : low;
  }
}

template <typename Effect>
std::vector<double> Periodic(const std::vector<double>& period, double tailSeconds, double sampleRate, Effect effect) {
  size_t n = period.size();
  // One pass to keep plus enough before it to cover the tail: a one-second period with a 2.5 s
  // tail runs 4 times.
  size_t repeats = 1 + static_cast<size_t>(std::ceil(tailSeconds * sampleRate / static_cast<double>(n)));
  std::vector<double> in(n * repeats);
  for (size_t i = 0; i < in.size(); ++i) in[i] = period[i % n];
  std::vector<double> out = effect(in);
  // Takes the effect to return as many samples as it was given; otherwise the last n might not
  // start on a period boundary.
  return std::vector<double>(out.end() - static_cast<std::ptrdiff_t>(n), out.end());
}

void AddScaled(std::vector<double>& into, const std::vector<double>& from, double gain) {
  // Returns before growing the target, so a send no track uses stays empty and RenderClip can skip
  // its effect.
  if (gain == 0) return;
  if (into.size() < from.size()) into.resize(from.size(), 0.0);
  for (size_t i = 0; i < from.size(); ++i) into[i] += from[i] * gain;
}

void Fold(std::vector<double>& x, size_t period) {
  if (x.size() <= period) {
    x.resize(period, 0.0);
    return;
  }
  // With a period of 1000, samples 1300 and 2300 both land on 300, so even a tail longer than the
  // loop is kept.
  for (size_t i = period; i < x.size(); ++i) x[i % period] += x[i];
  x.resize(period);
}

double Rms(const std::vector<double>& x) {
  double sum = 0;
  for (double v : x) sum += v * v;
  return x.empty() ? 0 : std::sqrt(sum / static_cast<double>(x.size()));
}

std::vector<double> RenderTrack(const TrackSpec& track, const ClipSpec& clip, size_t period, uint64_t seed) {
  double fs = clip.sampleRate;
  if (track.kind == TrackKind::Hold) {
    double freq = track.frequency > 0 ? track.frequency : MidiToHz(track.patch.baseNote + track.transpose);
    // A held loop comes back as exactly one seamless period, so it needs no Fold, and the track's
    // start plays no part.
    if (period > 0) return RenderSteadyLoop(track.patch, freq, 1, seed, period, fs);
    std::vector<double> out;
    double gate = std::max(0.01, clip.length - track.start);
    RenderNote(track.patch, {freq, gate, 1, seed, clip.maxLength}, fs, out, static_cast<size_t>(track.start * fs));
    return out;
  }
  std::vector<double> out;
  Rng seeds(seed);
  for (const ScheduledNote& n : ScheduleTrack(track, clip)) {
    if (period == 0 && n.time >= clip.maxLength) continue;
    size_t start = static_cast<size_t>(std::lround(n.time * fs));
    RenderNote(track.patch, {n.frequency, n.gate, n.velocity, seeds.Next(), clip.maxLength}, fs, out, start);
  }
  if (period > 0) Fold(out, period);
  return out;
}

// Where a one-shot has died away: 50 ms past the last sample above -60 dB
// of its peak.
size_t AudibleEnd(const std::vector<double>& x, double sampleRate) {
  double peak = 0;
  for (double v : x) peak = std::max(peak, std::abs(v));
  size_t last = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    if (std::abs(x[i]) > peak * 1e-3) last = i;
  }
  return std::min(x.size(), last + static_cast<size_t>(0.05 * sampleRate));
}

// Avoids clicks with a 1 ms linear rise and a 30 ms cosine fall. The fall counts from the back, so
// the last sample is multiplied by 0.
void FadeEdges(std::vector<double>& x, double sampleRate) {
  size_t in = std::min(x.size(), static_cast<size_t>(0.001 * sampleRate));
  size_t out = std::min(x.size(), static_cast<size_t>(0.03 * sampleRate));
  for (size_t i = 0; i < in; ++i) x[i] *= static_cast<double>(i) / static_cast<double>(in);
  for (size_t i = 0; i < out; ++i) {
    double f = static_cast<double>(i) / static_cast<double>(out);
    x[x.size() - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * f);
  }
}

}  // namespace

std::vector<ScheduledNote> ScheduleTrack(const TrackSpec& track, const ClipSpec& clip) {
  std::vector<ScheduledNote> out;
  switch (track.kind) {
    case TrackKind::Notes:
    case TrackKind::Steps: ScheduleSequence(track, clip, out); break;
    case TrackKind::Chords: ScheduleChords(track, clip, out); break;
    case TrackKind::Events:
      for (const TimedNote& e : track.events) {
        double freq = e.frequency * std::exp2(track.transpose / 12.0);
        out.push_back({track.start + e.time, freq, e.duration, e.velocity});
      }
      break;
    case TrackKind::Scatter: ScheduleScatter(track, out); break;
    case TrackKind::Hold: break;
  }
  // A loop plays only what starts inside it; the rest would double up.
  if (clip.loop) {
    // The margin treats a note that rounding puts just before the loop point as belonging to the
    // next round.
    out.erase(std::remove_if(out.begin(), out.end(),
                             [&](const ScheduledNote& n) { return n.time >= clip.length - 1e-9; }),
              out.end());
  }
  // Comes after the trim so that jitter can't get a note dropped; one pushed past the loop's end
  // is wrapped by Fold.
  Humanise(track, out);
  return out;
}

RenderedClip RenderClip(const ClipSpec& clip) {
  double fs = clip.sampleRate;
  size_t period = clip.loop ? static_cast<size_t>(std::lround(clip.length * fs)) : 0;
  if (clip.loop && period < 64) throw std::runtime_error("clip '" + clip.name + "': loop too short");

  std::vector<double> dry, reverbIn, delayIn;
  std::vector<std::vector<double>> trackOut;
  Rng seeds(clip.seed);
  for (const TrackSpec& track : clip.tracks) {
    // Seeds are drawn in track order, so inserting a track changes those of the tracks after it.
    std::vector<double> out = RenderTrack(track, clip, period, seeds.Next() ^ track.seed);
    AddScaled(dry, out, track.gain);
    AddScaled(reverbIn, out, track.gain * track.reverbSend);
    AddScaled(delayIn, out, track.gain * track.delaySend);
    trackOut.push_back(std::move(out));
  }

  std::vector<double> mix = dry;
  if (period > 0) mix.resize(period, 0.0);
  // A one-shot's send is padded with silence to give the tail room to ring out, and the mix grows
  // to match. A loop instead repeats its send until the tail has built up in the kept period.
  auto addEffect = [&](const std::vector<double>& send, double tail, auto apply) {
    if (send.empty()) return;
    if (period > 0) {
      std::vector<double> in = send;
      in.resize(period, 0.0);
      AddScaled(mix, Periodic(in, tail, fs, apply), 1);
    } else {
      std::vector<double> in = send;
      in.resize(send.size() + static_cast<size_t>(tail * fs), 0.0);
      AddScaled(mix, apply(in), 1);
    }
  };
  if (clip.reverb) {
    addEffect(reverbIn, ReverbTailSeconds(*clip.reverb),
              [&](const std::vector<double>& in) { return ApplyReverb(in, *clip.reverb, fs); });
  }
  if (clip.delay) {
    addEffect(delayIn, DelayTailSeconds(*clip.delay),
              [&](const std::vector<double>& in) { return ApplyDelay(in, *clip.delay, fs); });
  }
  if (mix.empty()) throw std::runtime_error("clip '" + clip.name + "' renders nothing");

  auto masterFilters = [&](std::vector<double> x) {
    if (clip.master.highpass > 0) OnePole(x, clip.master.highpass, true, fs);
    if (clip.master.lowpass > 0) OnePole(x, clip.master.lowpass, false, fs);
    if (period == 0) OnePole(x, 12, true, fs);  // keeps one-shots free of DC
    return x;
  };
  mix = period > 0 ? Periodic(mix, 0.5, fs, masterFilters) : masterFilters(mix);
  if (clip.master.drive > 0) {
    // The peak is scaled to 1 first, so the distortion doesn't depend on the mix level, and
    // dividing by tanh(k) keeps it at 1. With drive 1, a sample at half the peak comes out at
    // about 0.79.
    double k = 1 + clip.master.drive;
    double peak = 0;
    for (double v : mix) peak = std::max(peak, std::abs(v));
    for (double& v : mix) v = std::tanh(k * v / std::max(peak, 1e-9)) / std::tanh(k);
  }
  if (period > 0) {
    double mean = 0;
    for (double v : mix) mean += v;
    mean /= static_cast<double>(mix.size());
    for (double& v : mix) v -= mean;
  } else {
    size_t end = clip.length > 0 ? static_cast<size_t>(std::lround(clip.length * fs)) : AudibleEnd(mix, fs);
    mix.resize(std::max<size_t>(end, 64), 0.0);
    FadeEdges(mix, fs);
  }

  double peak = 0;
  for (double v : mix) peak = std::max(peak, std::abs(v));
  if (peak <= 0) throw std::runtime_error("clip '" + clip.name + "' is silent");
  double gain = std::pow(10.0, clip.peakDb / 20) / peak;

  RenderedClip result;
  result.sampleRate = clip.sampleRate;
  result.loop = clip.loop;
  result.samples.reserve(mix.size());
  for (double v : mix) {
    double s = std::clamp(std::round(v * gain * 32767.0), -32767.0, 32767.0);
    result.samples.push_back(static_cast<int16_t>(s));
  }
  for (size_t i = 0; i < clip.tracks.size(); ++i) {
    // Measured on the track before effects and master, then scaled by both gains, so filtering and
    // drive don't show in it.
    double rms = Rms(trackOut[i]) * clip.tracks[i].gain * gain;
    result.levels.push_back({clip.tracks[i].name, rms > 0 ? 20 * std::log10(rms) : -120});
  }
  return result;
}

}  // namespace bw::synth
